"""SQL Server data types: declarations, their TDS type descriptions and values.

Values inside the server are plain Python values: str, int, bool, float,
Decimal, bytes, datetime.datetime, datetime.date, datetime.time, or None.
"""

from __future__ import annotations

import datetime as dt
import re
import struct
import uuid
from dataclasses import dataclass
from decimal import Decimal

from . import errors
from .codec import ByteReader, ProtocolError

MAX = -1  # the length of a (MAX) type

# SQL_Latin1_General_CP1_CI_AS: code page 1252, case-insensitive.
COLLATION = bytes.fromhex("0904d00034")
CODE_PAGE = "cp1252"

INTEGER_SIZES = {"TINYINT": 1, "SMALLINT": 2, "INT": 4, "BIGINT": 8}
CHARACTER_TYPES = {"VARCHAR", "CHAR", "TEXT", "NVARCHAR", "NCHAR", "NTEXT"}
UNICODE_TYPES = {"NVARCHAR", "NCHAR", "NTEXT"}
BINARY_TYPES = {"VARBINARY", "BINARY", "IMAGE"}
DATE_TIME_TYPES = {"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "TIME"}
DECIMAL_TYPES = {"DECIMAL", "NUMERIC", "MONEY", "SMALLMONEY"}
KNOWN_TYPES = (set(INTEGER_SIZES) | CHARACTER_TYPES | BINARY_TYPES | DATE_TIME_TYPES | DECIMAL_TYPES
               | {"BIT", "FLOAT", "REAL", "UNIQUEIDENTIFIER"})
ALIASES = {"INTEGER": "INT", "DEC": "DECIMAL", "DOUBLE PRECISION": "FLOAT", "CHARACTER": "CHAR",
           "NATIONAL CHARACTER VARYING": "NVARCHAR", "SYSNAME": "NVARCHAR"}


@dataclass(frozen=True)
class SqlType:
    name: str             # upper case: NVARCHAR, INT, DATETIME2, ...
    length: int = 0       # characters or bytes of a sized type; MAX for (MAX); 0 when not sized
    precision: int = 0    # DECIMAL/NUMERIC precision
    scale: int = 0        # DECIMAL/NUMERIC scale, fractional digits of DATETIME2/TIME

    def __str__(self) -> str:
        if self.name in ("VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "VARBINARY", "BINARY"):
            return f"{self.name}({'MAX' if self.length == MAX else self.length})"
        if self.name in ("DECIMAL", "NUMERIC"):
            return f"{self.name}({self.precision},{self.scale})"
        if self.name in ("DATETIME2", "TIME"):
            return f"{self.name}({self.scale})"
        return self.name

    @property
    def is_text(self) -> bool:
        return self.name in CHARACTER_TYPES

    @property
    def is_unicode(self) -> bool:
        return self.name in UNICODE_TYPES


def text_type(length: int = MAX) -> SqlType:
    return SqlType("NVARCHAR", length)


# ---------------------------------------------------------------- declarations

_DECLARATION = re.compile(r"^\s*([A-Za-z][A-Za-z0-9_ ]*?)\s*(?:\(\s*(MAX|\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$",
                          re.IGNORECASE)


def parse_declaration(text: str) -> SqlType:
    """A type as written in T-SQL: "nvarchar(20)", "DATETIME2", "decimal(10, 2)"."""
    match = _DECLARATION.match(text)
    if not match:
        raise errors.incorrect_syntax(text.strip())
    name = re.sub(r"\s+", " ", match.group(1).upper())
    name = ALIASES.get(name, name)
    if name not in KNOWN_TYPES:
        raise errors.SqlServerError(2715, f"Column, parameter, or variable #1: Cannot find data type {name}.")
    first, second = match.group(2), match.group(3)
    if name in ("VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "VARBINARY", "BINARY"):
        if first is None:
            return SqlType(name, 1)
        length = MAX if first.upper() == "MAX" else int(first)
        limit = 4000 if name.startswith("N") else 8000
        if length != MAX and not 1 <= length <= limit:
            raise errors.SqlServerError(
                131, f"The size ({length}) given to the type '{name.lower()}' exceeds the maximum allowed "
                     f"for any data type ({limit}).", 15)
        if length == MAX and name in ("CHAR", "NCHAR", "BINARY"):
            raise errors.incorrect_syntax("max")
        return SqlType(name, length)
    if name in ("DECIMAL", "NUMERIC"):
        return SqlType(name, 0, int(first) if first else 18, int(second) if second else 0)
    if name == "MONEY":
        return SqlType("MONEY", 0, 19, 4)
    if name == "SMALLMONEY":
        return SqlType("SMALLMONEY", 0, 10, 4)
    if name in ("DATETIME2", "TIME"):
        return SqlType(name, 0, 0, int(first) if first else 7)
    if name == "FLOAT" and first is not None and int(first) <= 24:
        return SqlType("REAL")
    return SqlType(name)


# ----------------------------------------------------- date and time from text

_MONTHS = {name: number for number, names in enumerate(
    [("jan", "january"), ("feb", "february"), ("mar", "march"), ("apr", "april"), ("may",),
     ("jun", "june"), ("jul", "july"), ("aug", "august"), ("sep", "sept", "september"),
     ("oct", "october"), ("nov", "november"), ("dec", "december")], start=1) for name in names}
_CLOCK = r"(\d{1,2}):(\d{2})(?::(\d{2})(?:[.:](\d{1,7}))?)?\s*([AaPp][Mm])?"
_TIME = r"(?:[ T]+" + _CLOCK + r")?\s*$"
_ISO = re.compile(r"^\s*(\d{4})-?(\d{2})-?(\d{2})" + _TIME)
_NUMERIC_MDY = re.compile(r"^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})" + _TIME)
_ALPHA_DMY = re.compile(r"^\s*(\d{1,2})[ -]([A-Za-z]+)\.?[ -,]*(\d{2}|\d{4})" + _TIME)
_ALPHA_MDY = re.compile(r"^\s*([A-Za-z]+)\.? +(\d{1,2}),? +(\d{2}|\d{4})" + _TIME)
_TIME_ONLY = re.compile(r"^\s*" + _CLOCK + r"\s*$")


def _full_year(text: str) -> int:
    year = int(text)
    if len(text) == 2:  # SQL Server's two-digit year cutoff is 2049
        year += 2000 if year < 50 else 1900
    return year


def _compose(year: int, month: int, day: int, time_groups: tuple) -> dt.datetime:
    hour_text, minute_text, second_text, fraction_text, meridiem = time_groups
    hour = int(hour_text or 0)
    if meridiem:
        if not 1 <= hour <= 12:
            raise ValueError("hour out of range for AM/PM")
        hour = hour % 12 + (12 if meridiem.upper() == "PM" else 0)
    micro = int((fraction_text or "0").ljust(7, "0")[:6])
    return dt.datetime(year, month, day, hour, int(minute_text or 0), int(second_text or 0), micro)


def parse_datetime_text(text: str) -> dt.datetime:
    """Reads a date and time the way SQL Server (language us_english) reads text."""
    try:
        if match := _ISO.match(text):
            return _compose(int(match[1]), int(match[2]), int(match[3]), match.groups()[3:])
        if match := _NUMERIC_MDY.match(text):
            return _compose(_full_year(match[3]), int(match[1]), int(match[2]), match.groups()[3:])
        if (match := _ALPHA_DMY.match(text)) and match[2].lower() in _MONTHS:
            return _compose(_full_year(match[3]), _MONTHS[match[2].lower()], int(match[1]), match.groups()[3:])
        if (match := _ALPHA_MDY.match(text)) and match[1].lower() in _MONTHS:
            return _compose(_full_year(match[3]), _MONTHS[match[1].lower()], int(match[2]), match.groups()[3:])
        if match := _TIME_ONLY.match(text):
            return _compose(1900, 1, 1, match.groups())
    except ValueError:
        raise errors.date_out_of_range() from None
    raise errors.date_conversion()


def storage_text(value: dt.datetime | dt.date | dt.time) -> str:
    """How dates and times are kept in SQLite: ISO text that sorts in time order."""
    if isinstance(value, dt.datetime):
        return value.isoformat(sep=" ", timespec="microseconds" if value.microsecond else "seconds")
    return value.isoformat()


# ------------------------------------------------ stored values as typed values

def to_typed(sql_type: SqlType, value: object) -> object:
    """A value read from SQLite (or sent by a client) as the Python value of sql_type."""
    if value is None:
        return None
    name = sql_type.name
    try:
        if name in INTEGER_SIZES:
            if isinstance(value, str):
                value = Decimal(value.strip())
            number = int(value)
            if not -(1 << (8 * INTEGER_SIZES[name] - 1)) <= number < (1 << (8 * INTEGER_SIZES[name] - 1)):
                raise errors.overflow(name.lower())
            return number
        if name == "BIT":
            if isinstance(value, str):
                lowered = value.strip().lower()
                if lowered in ("true", "false"):
                    return lowered == "true"
                value = Decimal(lowered)
            return bool(value)
        if name in ("FLOAT", "REAL"):
            return float(value)
        if name in DECIMAL_TYPES:
            return Decimal(str(value)).quantize(Decimal(1).scaleb(-sql_type.scale))
        if name in DATE_TIME_TYPES:
            if isinstance(value, (dt.datetime, dt.date, dt.time)):
                moment = value
            elif isinstance(value, (int, float)) and not isinstance(value, bool):
                moment = _EPOCH_1900 + dt.timedelta(days=value)  # a number counts days since 1900
            else:
                moment = parse_datetime_text(str(value))
            if name == "DATE":
                return moment.date() if isinstance(moment, dt.datetime) else moment
            if name == "TIME":
                return moment.time() if isinstance(moment, dt.datetime) else moment
            if not isinstance(moment, dt.datetime):
                moment = dt.datetime.combine(moment, dt.time())
            return moment
        if sql_type.is_text:
            if isinstance(value, bytes):
                value = value.decode("utf-8", "replace")
            text = value if isinstance(value, str) else str(value)
            if name in ("CHAR", "NCHAR"):
                text = text.ljust(sql_type.length)
            return text
        if name in BINARY_TYPES:
            return value if isinstance(value, bytes) else str(value).encode()
        if name == "UNIQUEIDENTIFIER":
            return str(value)
    except (ValueError, ArithmeticError):
        raise errors.conversion_failed(str(value), name.lower()) from None
    return value


def to_storage(value: object) -> object:
    """A Python value as SQLite keeps it."""
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, (dt.datetime, dt.date, dt.time)):
        return storage_text(value)
    if isinstance(value, Decimal):
        return str(value)
    return value


def to_json(value: object) -> object:
    """A value as the event log shows it: dates and times as ISO text, bytes as hex."""
    if isinstance(value, (dt.datetime, dt.date, dt.time)):
        return value.isoformat()
    if isinstance(value, Decimal):
        return str(value)
    if isinstance(value, bytes):
        return "0x" + value.hex()
    return value


def type_of_value(value: object) -> SqlType:
    """The type SQL Server would give a result column of an expression of this value."""
    if isinstance(value, bool):
        return SqlType("BIT")
    if isinstance(value, int):
        return SqlType("INT") if -(1 << 31) <= value < (1 << 31) else SqlType("BIGINT")
    if isinstance(value, float):
        return SqlType("FLOAT")
    if isinstance(value, bytes):
        return SqlType("VARBINARY", MAX)
    if isinstance(value, dt.datetime):
        return SqlType("DATETIME")
    if isinstance(value, str) and len(value) > 4000:
        return text_type(MAX)
    return text_type(4000)


def cut_to_type(sql_type: SqlType, value: object) -> object:
    """An output value cut silently to its declared size, as SQL Server cuts it."""
    if value is None or sql_type.length in (0, MAX):
        return value
    if isinstance(value, str) and sql_type.is_text:
        if sql_type.is_unicode:
            units = value.encode("utf-16-le", "surrogatepass")[:2 * sql_type.length]
            return units.decode("utf-16-le", "surrogatepass")
        return value.encode(CODE_PAGE, "replace")[:sql_type.length].decode(CODE_PAGE, "replace")
    if isinstance(value, bytes):
        return value[:sql_type.length]
    return value


# ------------------------------------------------------------ TDS type ids

NULLTYPE, INT1, BIT, INT2, INT4, DATETIM4, FLT4, MONEY, DATETIME, FLT8, MONEY4, INT8 = (
    0x1F, 0x30, 0x32, 0x34, 0x38, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x7A, 0x7F)
GUID, INTN, BITN, DECIMALN, NUMERICN, FLTN, MONEYN, DATETIMN = 0x24, 0x26, 0x68, 0x6A, 0x6C, 0x6D, 0x6E, 0x6F
DATEN, TIMEN, DATETIME2N, DATETIMEOFFSETN = 0x28, 0x29, 0x2A, 0x2B
BIGVARBIN, BIGVARCHR, BIGBINARY, BIGCHAR, NVARCHAR, NCHAR = 0xA5, 0xA7, 0xAD, 0xAF, 0xE7, 0xEF
TEXT, IMAGE, NTEXT = 0x23, 0x22, 0x63

_FIXED = {INT1: ("TINYINT", 1), BIT: ("BIT", 1), INT2: ("SMALLINT", 2), INT4: ("INT", 4),
          DATETIM4: ("SMALLDATETIME", 4), FLT4: ("REAL", 4), MONEY: ("MONEY", 8), DATETIME: ("DATETIME", 8),
          FLT8: ("FLOAT", 8), MONEY4: ("SMALLMONEY", 4), INT8: ("BIGINT", 8), NULLTYPE: ("INT", 0)}
_SIZED = {INTN: {1: "TINYINT", 2: "SMALLINT", 4: "INT", 8: "BIGINT"}, BITN: {1: "BIT"},
          FLTN: {4: "REAL", 8: "FLOAT"}, MONEYN: {4: "SMALLMONEY", 8: "MONEY"},
          DATETIMN: {4: "SMALLDATETIME", 8: "DATETIME"}}
_SHORT_CHARACTER = {BIGVARCHR: "VARCHAR", BIGCHAR: "CHAR", NVARCHAR: "NVARCHAR", NCHAR: "NCHAR",
                    BIGVARBIN: "VARBINARY", BIGBINARY: "BINARY"}
_LONG = {TEXT: "TEXT", NTEXT: "NTEXT", IMAGE: "IMAGE"}

_EPOCH_1900 = dt.datetime(1900, 1, 1)
_DAY_ONE = dt.date(1, 1, 1)
_PLP_NULL = 0xFFFFFFFFFFFFFFFF


@dataclass(frozen=True)
class WireType:
    """A type as a TDS message describes it: the SQL type and how its values travel."""
    sql_type: SqlType
    type_id: int
    size: int = 0  # the byte size of fixed and byte-length types; the maximum bytes of USHORTLEN types


def read_type_info(reader: ByteReader) -> WireType:
    type_id = reader.u8()
    if type_id in _FIXED:
        name, size = _FIXED[type_id]
        return WireType(parse_declaration(name), type_id, size)
    if type_id in _SIZED:
        size = reader.u8()
        name = _SIZED[type_id].get(size)
        if name is None:
            raise ProtocolError(f"type 0x{type_id:02x} with size {size}")
        return WireType(parse_declaration(name), type_id, size)
    if type_id in (DECIMALN, NUMERICN):
        size, precision, scale = reader.u8(), reader.u8(), reader.u8()
        return WireType(SqlType("DECIMAL" if type_id == DECIMALN else "NUMERIC", 0, precision, scale), type_id,
                        size)
    if type_id == DATEN:
        return WireType(SqlType("DATE"), type_id, 3)
    if type_id in (TIMEN, DATETIME2N, DATETIMEOFFSETN):
        scale = reader.u8()
        name = {TIMEN: "TIME", DATETIME2N: "DATETIME2", DATETIMEOFFSETN: "DATETIMEOFFSET"}[type_id]
        if type_id == DATETIMEOFFSETN:
            raise errors.not_supported("datetimeoffset")
        return WireType(SqlType(name, 0, 0, scale), type_id)
    if type_id == GUID:
        return WireType(SqlType("UNIQUEIDENTIFIER"), type_id, reader.u8())
    if type_id in _SHORT_CHARACTER:
        size = reader.u16()
        if type_id not in (BIGVARBIN, BIGBINARY):
            reader.take(5)  # collation; this server has one
        name = _SHORT_CHARACTER[type_id]
        unit = 2 if type_id in (NVARCHAR, NCHAR) else 1
        return WireType(SqlType(name, MAX if size == 0xFFFF else size // unit), type_id, size)
    if type_id in _LONG:
        size = reader.u32()
        if type_id != IMAGE:
            reader.take(5)
        return WireType(SqlType(_LONG[type_id]), type_id, size)
    raise ProtocolError(f"unsupported TDS type 0x{type_id:02x}")


def _read_plp(reader: ByteReader) -> bytes | None:
    total = reader.u64()
    if total == _PLP_NULL:
        return None
    chunks = []
    while (length := reader.u32()) != 0:
        chunks.append(reader.take(length))
    return b"".join(chunks)


def _decode_text(wire: WireType, raw: bytes) -> str:
    if wire.sql_type.is_unicode:
        return raw.decode("utf-16-le", "surrogatepass")
    return raw.decode(CODE_PAGE, "replace")


def _time_of_day(units: int, scale: int) -> dt.time:
    micro = units * 10 ** (6 - scale) if scale <= 6 else units // 10 ** (scale - 6)
    seconds, micro = divmod(micro, 1_000_000)
    hours, rest = divmod(seconds, 3600)
    return dt.time(hours % 24, rest // 60, rest % 60, micro)


def read_value(reader: ByteReader, wire: WireType) -> object:
    type_id, name = wire.type_id, wire.sql_type.name
    if type_id in _FIXED:
        raw = reader.take(wire.size)
    elif type_id in _SHORT_CHARACTER:
        if wire.size == 0xFFFF:
            raw = _read_plp(reader)
        else:
            length = reader.u16()
            raw = None if length == 0xFFFF else reader.take(length)
        if raw is None:
            return None
        return raw if name in BINARY_TYPES else _decode_text(wire, raw)
    elif type_id in _LONG:
        length = reader.u32()
        if length == 0xFFFFFFFF:
            return None
        raw = reader.take(length)
        return raw if name == "IMAGE" else _decode_text(wire, raw)
    else:
        length = reader.u8()
        if length == 0:
            return None
        raw = reader.take(length)
    if name in INTEGER_SIZES:
        return int.from_bytes(raw, "little", signed=name != "TINYINT")
    if name == "BIT":
        return raw[0] != 0
    if name in ("FLOAT", "REAL"):
        return struct.unpack("<d" if len(raw) == 8 else "<f", raw)[0]
    if name in ("MONEY", "SMALLMONEY"):
        cents = (int.from_bytes(raw[:4], "little", signed=True) << 32 | int.from_bytes(raw[4:], "little")
                 if len(raw) == 8 else int.from_bytes(raw, "little", signed=True))
        return Decimal(cents).scaleb(-4)
    if name in ("DECIMAL", "NUMERIC"):
        magnitude = Decimal(int.from_bytes(raw[1:], "little")).scaleb(-wire.sql_type.scale)
        return magnitude if raw[0] == 1 else -magnitude
    if name == "DATETIME":
        days, ticks = struct.unpack("<iI", raw)
        return _EPOCH_1900 + dt.timedelta(days=days, microseconds=round(ticks * 10_000 / 3))
    if name == "SMALLDATETIME":
        days, minutes = struct.unpack("<HH", raw)
        return _EPOCH_1900 + dt.timedelta(days=days, minutes=minutes)
    if name == "DATE":
        return _DAY_ONE + dt.timedelta(days=int.from_bytes(raw, "little"))
    if name == "TIME":
        return _time_of_day(int.from_bytes(raw, "little"), wire.sql_type.scale)
    if name == "DATETIME2":
        day = _DAY_ONE + dt.timedelta(days=int.from_bytes(raw[-3:], "little"))
        return dt.datetime.combine(day, _time_of_day(int.from_bytes(raw[:-3], "little"), wire.sql_type.scale))
    if name == "UNIQUEIDENTIFIER":
        return str(uuid.UUID(bytes_le=raw)).upper()
    raise ProtocolError(f"cannot read a value of type {name}")


# ------------------------------------------------- result types on the wire

def _time_size(scale: int) -> int:
    return 3 if scale <= 2 else 4 if scale <= 4 else 5


def _decimal_size(precision: int) -> int:
    return 5 if precision <= 9 else 9 if precision <= 19 else 13 if precision <= 28 else 17


def wire_type(sql_type: SqlType) -> WireType:
    """How a value of sql_type travels from this server to the client."""
    name = sql_type.name
    if name in INTEGER_SIZES:
        return WireType(sql_type, INTN, INTEGER_SIZES[name])
    if name == "BIT":
        return WireType(sql_type, BITN, 1)
    if name in ("FLOAT", "REAL"):
        return WireType(sql_type, FLTN, 8 if name == "FLOAT" else 4)
    if name in DECIMAL_TYPES:
        shown = sql_type if name in ("DECIMAL", "NUMERIC") else SqlType("DECIMAL", 0, sql_type.precision, 4)
        return WireType(shown, DECIMALN, _decimal_size(shown.precision))
    if name == "DATETIME":
        return WireType(sql_type, DATETIMN, 8)
    if name == "SMALLDATETIME":
        return WireType(sql_type, DATETIMN, 4)
    if name == "DATE":
        return WireType(sql_type, DATEN, 3)
    if name == "TIME":
        return WireType(sql_type, TIMEN, _time_size(sql_type.scale))
    if name == "DATETIME2":
        return WireType(sql_type, DATETIME2N, _time_size(sql_type.scale) + 3)
    if name == "UNIQUEIDENTIFIER":
        return WireType(sql_type, GUID, 16)
    # TEXT, NTEXT and IMAGE go out as their (MAX) successors.
    long_forms = {"TEXT": "VARCHAR", "NTEXT": "NVARCHAR", "IMAGE": "VARBINARY"}
    if name in long_forms:
        return wire_type(SqlType(long_forms[name], MAX))
    type_id = {"VARCHAR": BIGVARCHR, "CHAR": BIGCHAR, "NVARCHAR": NVARCHAR, "NCHAR": NCHAR,
               "VARBINARY": BIGVARBIN, "BINARY": BIGBINARY}[name]
    unit = 2 if sql_type.is_unicode else 1
    return WireType(sql_type, type_id, 0xFFFF if sql_type.length == MAX else sql_type.length * unit)


def write_type_info(wire: WireType) -> bytes:
    type_id = wire.type_id
    if type_id in (INTN, BITN, FLTN, DATETIMN, GUID):
        return bytes([type_id, wire.size])
    if type_id == DECIMALN:
        return bytes([type_id, wire.size, wire.sql_type.precision, wire.sql_type.scale])
    if type_id == DATEN:
        return bytes([type_id])
    if type_id in (TIMEN, DATETIME2N):
        return bytes([type_id, wire.sql_type.scale])
    info = bytes([type_id]) + struct.pack("<H", wire.size)
    return info if type_id in (BIGVARBIN, BIGBINARY) else info + COLLATION


def _plp(raw: bytes | None) -> bytes:
    if raw is None:
        return struct.pack("<Q", _PLP_NULL)
    chunk = struct.pack("<I", len(raw)) + raw if raw else b""
    return struct.pack("<Q", len(raw)) + chunk + b"\0\0\0\0"


def _encode_text(wire: WireType, text: str) -> bytes:
    if wire.sql_type.is_unicode:
        return text.encode("utf-16-le", "surrogatepass")
    return text.encode(CODE_PAGE, "replace")


def write_value(wire: WireType, value: object) -> bytes:
    """The value as it follows its type description in a row or a return value."""
    type_id, sql_type = wire.type_id, wire.sql_type
    value = to_typed(sql_type, value)
    if type_id in _SHORT_CHARACTER:
        if value is not None:
            raw = value if isinstance(value, bytes) else _encode_text(wire, value)
            if wire.size != 0xFFFF:
                raw = raw[:wire.size]
        else:
            raw = None
        if wire.size == 0xFFFF:
            return _plp(raw)
        return b"\xff\xff" if raw is None else struct.pack("<H", len(raw)) + raw
    if value is None:
        return b"\0"
    if type_id == INTN:
        return bytes([wire.size]) + value.to_bytes(wire.size, "little", signed=True)
    if type_id == BITN:
        return b"\x01" + bytes([1 if value else 0])
    if type_id == FLTN:
        return bytes([wire.size]) + struct.pack("<d" if wire.size == 8 else "<f", value)
    if type_id == DECIMALN:
        scaled = int(value.scaleb(sql_type.scale).to_integral_value())
        body = abs(scaled).to_bytes(wire.size - 1, "little")
        return bytes([wire.size, 0 if scaled < 0 else 1]) + body
    if type_id == DATETIMN:
        since = value - _EPOCH_1900
        if wire.size == 4:
            minutes = round(since.seconds / 60)
            return b"\x04" + struct.pack("<HH", since.days, minutes)
        ticks = round((since.seconds + since.microseconds / 1_000_000) * 300)
        days = since.days
        if ticks >= 300 * 86400:
            days, ticks = days + 1, 0
        return b"\x08" + struct.pack("<iI", days, ticks)
    if type_id == DATEN:
        return b"\x03" + (value - _DAY_ONE).days.to_bytes(3, "little")
    if type_id in (TIMEN, DATETIME2N):
        moment = value if isinstance(value, dt.time) else value.time()
        micro = ((moment.hour * 60 + moment.minute) * 60 + moment.second) * 1_000_000 + moment.microsecond
        units = micro * 10 ** sql_type.scale // 1_000_000
        size = _time_size(sql_type.scale)
        body = units.to_bytes(size, "little")
        if type_id == DATETIME2N:
            body += (value.date() - _DAY_ONE).days.to_bytes(3, "little")
        return bytes([len(body)]) + body
    if type_id == GUID:
        return b"\x10" + uuid.UUID(value).bytes_le
    raise ProtocolError(f"cannot write a value of type {sql_type}")
