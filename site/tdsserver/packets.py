"""TDS packets: the 8-byte header, messages split into packets and joined again."""

from __future__ import annotations

import socket
import struct
from dataclasses import dataclass

from .codec import ProtocolError
from .tls import PlainChannel, readable

HEADER_SIZE = 8
STATUS_END_OF_MESSAGE = 0x01

# Packet types of the messages this server reads and writes.
SQL_BATCH = 1
RPC = 3
TABULAR_RESULT = 4
ATTENTION = 6
TRANSACTION_MANAGER = 14
LOGIN7 = 16
PRELOGIN = 18

DEFAULT_PACKET_SIZE = 4096
MIN_PACKET_SIZE = 512
MAX_PACKET_SIZE = 32767


@dataclass
class Message:
    packet_type: int
    payload: bytes


class PacketStream:
    """One client connection seen as a sequence of whole messages, in clear or through TLS."""

    def __init__(self, sock: socket.socket) -> None:
        self.sock = sock
        self.channel = PlainChannel(sock)
        self.packet_size = DEFAULT_PACKET_SIZE
        self._buffer = bytearray()

    def _read_exact(self, count: int) -> bytes | None:
        while len(self._buffer) < count:
            chunk = self.channel.recv(max(65536, count - len(self._buffer)))
            if not chunk:
                return None
            self._buffer += chunk
        data = bytes(self._buffer[:count])
        del self._buffer[:count]
        return data

    def read_message(self) -> Message | None:
        """The next whole message, or None when the client has gone."""
        payload = bytearray()
        packet_type = None
        while True:
            header = self._read_exact(HEADER_SIZE)
            if header is None:
                return None
            kind, status, length = struct.unpack(">BBH", header[:4])
            if length < HEADER_SIZE:
                raise ProtocolError(f"packet length {length} is shorter than its header")
            body = self._read_exact(length - HEADER_SIZE)
            if body is None:
                return None
            if packet_type is None:
                packet_type = kind
            elif kind != packet_type and kind == ATTENTION:
                # An attention may follow a message whose last packet we
                # have not seen; the attention is what the client wants now.
                return Message(ATTENTION, b"")
            payload += body
            if status & STATUS_END_OF_MESSAGE:
                return Message(packet_type, bytes(payload))

    def wait_for_input(self, seconds: float) -> bool:
        """Waits until the client sends something or the time is up; whether something came."""
        if self._buffer:
            return True
        return readable(self.sock, self.channel, seconds)

    def packets(self, packet_type: int, payload: bytes) -> list[bytes]:
        """The payload split into packets of the negotiated size."""
        room = self.packet_size - HEADER_SIZE
        pieces = [payload[i:i + room] for i in range(0, len(payload), room)] or [b""]
        packets = []
        for number, piece in enumerate(pieces):
            last = number == len(pieces) - 1
            header = struct.pack(">BBHHBB", packet_type, STATUS_END_OF_MESSAGE if last else 0,
                                 len(piece) + HEADER_SIZE, 0, (number + 1) % 256, 0)
            packets.append(header + piece)
        return packets

    def send(self, packet_type: int, payload: bytes) -> None:
        self.channel.sendall(b"".join(self.packets(packet_type, payload)))
