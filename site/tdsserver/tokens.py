"""The tokens of a tabular result (packet type 4)."""

from __future__ import annotations

import struct
from dataclasses import dataclass

from .codec import b_varchar, us_varchar
from .errors import SqlServerError
from .sqltypes import COLLATION, WireType, write_type_info, write_value

SERVER_NAME = "QUILLONSITE"
PROGRAM_NAME = "Microsoft SQL Server"
TDS_VERSION_74 = 0x74000004
SERVER_VERSION = bytes([16, 0, 0x10, 0x2C])  # 16.0.4140

COLMETADATA, ROW, RETURNSTATUS, RETURNVALUE = 0x81, 0xD1, 0x79, 0xAC
ERROR, INFO, LOGINACK, ENVCHANGE, SSPI = 0xAA, 0xAB, 0xAD, 0xE3, 0xED
DONE, DONEPROC, DONEINPROC = 0xFD, 0xFE, 0xFF

DONE_MORE, DONE_ERROR, DONE_INXACT, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x04, 0x10, 0x20

ENV_DATABASE, ENV_LANGUAGE, ENV_PACKET_SIZE, ENV_COLLATION = 1, 2, 4, 7
ENV_BEGIN_TRANSACTION, ENV_COMMIT_TRANSACTION, ENV_ROLLBACK_TRANSACTION = 8, 9, 10

CMD_SELECT = 0xC1


@dataclass(frozen=True)
class Column:
    name: str
    wire: WireType


def colmetadata(columns: list[Column]) -> bytes:
    body = bytearray(struct.pack("<BH", COLMETADATA, len(columns)))
    for column in columns:
        body += struct.pack("<IH", 0, 0x0001 | 0x0008)  # user type; nullable, updatable unknown
        body += write_type_info(column.wire)
        body += b_varchar(column.name)
    return bytes(body)


def row(columns: list[Column], values: tuple | list) -> bytes:
    return bytes([ROW]) + b"".join(write_value(c.wire, v) for c, v in zip(columns, values))


def done(status: int = 0, count: int = 0, token: int = DONE, command: int = 0) -> bytes:
    return struct.pack("<BHHQ", token, status, command, count)


def _message(token: int, number: int, state: int, severity: int, text: str, procedure: str, line: int) -> bytes:
    body = (struct.pack("<iBB", number, state, severity) + us_varchar(text) + b_varchar(SERVER_NAME)
            + b_varchar(procedure) + struct.pack("<i", line))
    return struct.pack("<BH", token, len(body)) + body


def error(fault: SqlServerError, procedure: str = "", line: int = 1) -> bytes:
    return _message(ERROR, fault.number, fault.state, fault.severity, fault.message, procedure, line)


def info(number: int, text: str, state: int = 1) -> bytes:
    return _message(INFO, number, state, 0, text, "", 0)


def envchange_text(kind: int, new: str, old: str) -> bytes:
    body = bytes([kind]) + b_varchar(new) + b_varchar(old)
    return struct.pack("<BH", ENVCHANGE, len(body)) + body


def envchange_bytes(kind: int, new: bytes, old: bytes) -> bytes:
    body = bytes([kind, len(new)]) + new + bytes([len(old)]) + old
    return struct.pack("<BH", ENVCHANGE, len(body)) + body


def envchange_collation() -> bytes:
    return envchange_bytes(ENV_COLLATION, COLLATION, b"")


def loginack() -> bytes:
    # The driver derives the program name's length from this token's length,
    # so the length must be exact.
    body = bytes([1]) + struct.pack(">I", TDS_VERSION_74) + b_varchar(PROGRAM_NAME) + SERVER_VERSION
    return struct.pack("<BH", LOGINACK, len(body)) + body


def sspi(token: bytes) -> bytes:
    """The server's part of an integrated login, which the client checks."""
    return struct.pack("<BH", SSPI, len(token)) + token


def returnstatus(value: int) -> bytes:
    return struct.pack("<Bi", RETURNSTATUS, value)


def returnvalue(ordinal: int, name: str, wire: WireType, value: object) -> bytes:
    return (struct.pack("<BH", RETURNVALUE, ordinal) + b_varchar(name) + b"\x01" + struct.pack("<IH", 0, 0x0001)
            + write_type_info(wire) + write_value(wire, value))
