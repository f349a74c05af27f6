"""Reading little-endian values out of a TDS message body."""

from __future__ import annotations

import struct


class ProtocolError(Exception):
    """The client sent bytes that do not form the message they claim to be."""


class ByteReader:
    def __init__(self, data: bytes, offset: int = 0) -> None:
        self.data = data
        self.pos = offset

    def remaining(self) -> int:
        return len(self.data) - self.pos

    def take(self, count: int) -> bytes:
        if count < 0 or self.pos + count > len(self.data):
            raise ProtocolError(f"message ends {self.pos + count - len(self.data)} bytes too early")
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def unpack(self, fmt: str) -> int:
        return struct.unpack("<" + fmt, self.take(struct.calcsize(fmt)))[0]

    def u8(self) -> int:
        return self.unpack("B")

    def u16(self) -> int:
        return self.unpack("H")

    def u32(self) -> int:
        return self.unpack("I")

    def u64(self) -> int:
        return self.unpack("Q")

    def b_varchar(self) -> str:
        """A text preceded by its length in UTF-16 units, one byte."""
        return self.take(self.u8() * 2).decode("utf-16-le", "surrogatepass")

    def us_varchar(self) -> str:
        """A text preceded by its length in UTF-16 units, two bytes."""
        return self.take(self.u16() * 2).decode("utf-16-le", "surrogatepass")


def b_varchar(text: str) -> bytes:
    raw = text.encode("utf-16-le", "surrogatepass")
    return bytes([len(raw) // 2]) + raw


def us_varchar(text: str) -> bytes:
    raw = text.encode("utf-16-le", "surrogatepass")
    return struct.pack("<H", len(raw) // 2) + raw
