"""TLS as TDS carries it: the handshake inside pre-login packets, then TLS records on the socket."""

from __future__ import annotations

import select
import socket
import ssl
from dataclasses import dataclass

# The encryption option of the pre-login, as the client offers it and as the server answers.
ENCRYPT_OFF = 0        # client: "I can encrypt"; server: "only the login"
ENCRYPT_ON = 1         # both: the whole session
ENCRYPT_NOT_SUPPORTED = 2
ENCRYPT_REQUIRED = 3   # server: "the whole session, or nothing"


class PlainChannel:
    """The socket as it is: what a session reads and writes when nothing is encrypted."""

    def __init__(self, sock: socket.socket) -> None:
        self.sock = sock

    def recv(self, count: int) -> bytes:
        return self.sock.recv(count)

    def sendall(self, data: bytes) -> None:
        self.sock.sendall(data)

    def pending(self) -> bool:
        return False


class TlsChannel:
    """TLS records on the socket, read and written through memory buffers."""

    def __init__(self, sock: socket.socket, tls: ssl.SSLObject, incoming: ssl.MemoryBIO,
                 outgoing: ssl.MemoryBIO) -> None:
        self.sock = sock
        self._tls = tls
        self._incoming = incoming
        self._outgoing = outgoing

    def recv(self, count: int) -> bytes:
        while True:
            try:
                return self._tls.read(count)
            except ssl.SSLWantReadError:
                data = self.sock.recv(65536)
                if not data:
                    return b""
                self._incoming.write(data)
            except ssl.SSLZeroReturnError:
                return b""

    def sendall(self, data: bytes) -> None:
        self._tls.write(data)
        self.sock.sendall(self._outgoing.read())

    def pending(self) -> bool:
        return self._tls.pending() > 0 or self._incoming.pending > 0


@dataclass
class TlsSettings:
    """The server's certificate and whether it refuses clients that will not encrypt."""
    context: ssl.SSLContext
    force: bool

    @staticmethod
    def load(certificate: str, key: str, force: bool) -> TlsSettings:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        # The driver stalls in a TLS 1.3 handshake carried inside TDS packets.
        context.maximum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(certificate, key)
        return TlsSettings(context, force)


def encryption_answer(offered: int, settings: TlsSettings | None) -> int | None:
    """The server's answer to the client's encryption option, or None when it must hang up
    (it forces encryption and the client cannot encrypt)."""
    if settings is None:
        return ENCRYPT_NOT_SUPPORTED
    if offered == ENCRYPT_NOT_SUPPORTED:
        return None if settings.force else ENCRYPT_NOT_SUPPORTED
    if offered == ENCRYPT_OFF and not settings.force:
        return ENCRYPT_OFF
    return ENCRYPT_ON if offered == ENCRYPT_ON else ENCRYPT_REQUIRED


def handshake(sock: socket.socket, read_prelogin, send_prelogin, settings: TlsSettings) -> TlsChannel:
    """Completes the server's side of a handshake whose records travel as pre-login payloads
    (read_prelogin() -> bytes or None at the end, send_prelogin(bytes)); afterwards they go bare."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = settings.context.wrap_bio(incoming, outgoing, server_side=True)
    while True:
        try:
            tls.do_handshake()
            break
        except ssl.SSLWantReadError:
            if outgoing.pending:
                send_prelogin(outgoing.read())
            payload = read_prelogin()
            if payload is None:
                raise ConnectionError("the client left during the TLS handshake")
            incoming.write(payload)
    if outgoing.pending:
        send_prelogin(outgoing.read())
    return TlsChannel(sock, tls, incoming, outgoing)


def readable(sock: socket.socket, channel, seconds: float) -> bool:
    """Whether the client has sent something, waiting up to the seconds."""
    if channel.pending():
        return True
    ready, _, _ = select.select([sock], [], [], seconds)
    return bool(ready)
