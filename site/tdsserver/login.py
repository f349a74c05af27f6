"""Pre-login and LOGIN7: what the client asks for and what the server answers."""

from __future__ import annotations

import struct
from dataclasses import dataclass

from . import tokens
from .codec import ByteReader
from .packets import DEFAULT_PACKET_SIZE, MAX_PACKET_SIZE, MIN_PACKET_SIZE
from .tls import ENCRYPT_NOT_SUPPORTED

PRELOGIN_ENCRYPTION = 1
PRELOGIN_TERMINATOR = 0xFF

# Where the LOGIN7 keeps the integrated-security flag and the client's token.
OPTION_FLAGS_2 = 25
INTEGRATED_SECURITY = 0x80
SSPI_POSITION = 78
SSPI_LONG_POSITION = 90


def prelogin_encryption(payload: bytes) -> int:
    """The encryption option the client's pre-login offers; "not supported" when it names none."""
    position = 0
    while position + 5 <= len(payload) and payload[position] != PRELOGIN_TERMINATOR:
        option, offset, length = struct.unpack_from(">BHH", payload, position)
        if option == PRELOGIN_ENCRYPTION and length >= 1 and offset < len(payload):
            return payload[offset]
        position += 5
    return ENCRYPT_NOT_SUPPORTED


def prelogin_reply(encryption: int) -> bytes:
    """Version, the encryption answer, instance, thread id, MARS off."""
    options = [(0, tokens.SERVER_VERSION + b"\0\0"), (1, bytes([encryption])), (2, b"\0"),
               (3, b""), (4, b"\0")]
    offset = len(options) * 5 + 1
    head, body = bytearray(), bytearray()
    for option, data in options:
        head += struct.pack(">BHH", option, offset + len(body), len(data))
        body += data
    return bytes(head) + b"\xff" + bytes(body)


@dataclass
class LoginRequest:
    tds_version: int
    packet_size: int
    host_name: str
    user_name: str
    password: str
    app_name: str
    server_name: str
    language: str
    database: str
    integrated: bool      # Windows authentication: the client's Kerberos token is in sspi
    sspi: bytes


def _decode_password(raw: bytes) -> str:
    plain = bytes(((b ^ 0xA5) << 4 & 0xF0) | ((b ^ 0xA5) >> 4) for b in raw)
    return plain.decode("utf-16-le", "replace")


def parse_login7(payload: bytes) -> LoginRequest:
    reader = ByteReader(payload)
    reader.u32()  # total length
    tds_version = struct.unpack(">I", reader.take(4))[0]
    packet_size = reader.u32()
    reader.take(36 - reader.pos)  # client version, pid, connection id, flags, time zone, LCID
    integrated = bool(payload[OPTION_FLAGS_2] & INTEGRATED_SECURITY)
    sspi_offset, sspi_length = struct.unpack_from("<HH", payload, SSPI_POSITION)
    if sspi_length == 0xFFFF:  # a longer token gives its length apart
        sspi_length = struct.unpack_from("<I", payload, SSPI_LONG_POSITION)[0]

    def text_at(position: int, secret: bool = False) -> str:
        offset, length = struct.unpack_from("<HH", payload, position)
        raw = payload[offset:offset + 2 * length]
        return _decode_password(raw) if secret else raw.decode("utf-16-le", "replace")

    return LoginRequest(
        tds_version=tds_version,
        packet_size=min(max(packet_size, MIN_PACKET_SIZE), MAX_PACKET_SIZE) if packet_size else DEFAULT_PACKET_SIZE,
        host_name=text_at(36), user_name=text_at(40), password=text_at(44, secret=True), app_name=text_at(48),
        server_name=text_at(52), language=text_at(64), database=text_at(68), integrated=integrated,
        sspi=payload[sspi_offset:sspi_offset + sspi_length] if integrated else b"")


def login_reply(database: str, packet_size: int, sspi_token: bytes = b"") -> bytes:
    """The answer to a login that worked; an integrated login's server token comes first."""
    return (tokens.sspi(sspi_token) if sspi_token else b"") + b"".join([
        tokens.envchange_text(tokens.ENV_DATABASE, database, "master"),
        tokens.info(5701, f"Changed database context to '{database}'.", 2),
        tokens.envchange_collation(),
        tokens.envchange_text(tokens.ENV_LANGUAGE, "us_english", ""),
        tokens.info(5703, "Changed language setting to us_english.", 1),
        tokens.loginack(),
        tokens.envchange_text(tokens.ENV_PACKET_SIZE, str(packet_size), str(packet_size)),
        tokens.done(),
    ])
