"""The listener and what all sessions share: the data, the log, the sessions and the test controls."""

from __future__ import annotations

import socket
import threading
from dataclasses import dataclass
from typing import Callable

from .eventlog import EventLog
from .fixture import Fixture
from .session import Session
from .tls import TlsSettings


def open_listener(port: int) -> socket.socket:
    """A socket listening on 127.0.0.1 at the port, or at a free port when it is 0."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(64)
    return listener


@dataclass
class Rule:
    """What to do to the next statement whose text contains `text`."""
    text: str
    action: str            # "cut" (close with a FIN mid-answer), "reset" (the same with a reset), "delay"
    seconds: float = 0.0   # how long a delayed statement waits before it runs


class Server:
    def __init__(self, load_fixture: Callable[[int], Fixture], log: EventLog, listener: socket.socket,
                 tls: TlsSettings | None = None, keytab: str | None = None) -> None:
        self._load_fixture = load_fixture  # the fixture's data for the port, loaded afresh by restore()
        self.keytab = keytab  # the service keys that integrated logins are accepted with
        self.tls = tls  # None: the server has no certificate and cannot encrypt
        self.log = log
        self.port = listener.getsockname()[1]
        self.fixture = load_fixture(self.port)
        self.database = self.fixture.database
        self.hang_login = False
        self._rules: list[Rule] = []
        self._lock = threading.Condition()
        self._sessions: dict[int, Session] = {}  # every connection, logged in or not
        self._next_session = 1
        self._listener: socket.socket | None = listener
        threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    # ------------------------------------------------------------ listening

    def up(self) -> None:
        """Listens again on the same port after down()."""
        if self._listener is None:
            self._listener = open_listener(self.port)
            threading.Thread(target=self._accept, args=(self._listener,), daemon=True).start()

    def down(self) -> None:
        """Stops listening and ends every session, as a server that goes away."""
        listener, self._listener = self._listener, None
        if listener is not None:
            listener.shutdown(socket.SHUT_RDWR)
            listener.close()
        self._end_sessions()

    def restore(self) -> None:
        """Back to the state of a fresh start on the same port: one server then serves many tests."""
        self._end_sessions()
        with self._lock:
            self._rules.clear()
            self._next_session = 1
        self.hang_login = False
        self.fixture = self._load_fixture(self.port)
        self.database = self.fixture.database
        self.log.restart()
        self.up()

    def _end_sessions(self) -> None:
        with self._lock:
            sessions = list(self._sessions.values())
        for session in sessions:
            session.abort()
        with self._lock:
            self._lock.wait_for(lambda: not self._sessions, timeout=10)

    def _accept(self, listener: socket.socket) -> None:
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with self._lock:
                number = self._next_session
                self._next_session += 1
                session = Session(self, number, connection)
                self._sessions[number] = session
            threading.Thread(target=session.run, daemon=True).start()

    # ------------------------------------------------------------ sessions

    def session_ended(self, number: int) -> None:
        with self._lock:
            self._sessions.pop(number, None)
            self._lock.notify_all()

    def session_changed(self) -> None:
        with self._lock:
            self._lock.notify_all()

    def _logged_in(self) -> int:
        return sum(1 for s in self._sessions.values() if s.logged_in)

    def open_sessions(self) -> int:
        with self._lock:
            return self._logged_in()

    def wait_for_sessions(self, count: int, timeout: float) -> bool:
        with self._lock:
            return self._lock.wait_for(lambda: self._logged_in() == count, timeout=timeout)

    # ------------------------------------------------------------ test controls

    def add_rule(self, rule: Rule) -> None:
        with self._lock:
            self._rules.append(rule)

    def take_rule(self, actions: tuple[str, ...], *texts: str) -> Rule | None:
        """The first waiting rule of one of the actions whose text one of the texts contains; it is used up."""
        with self._lock:
            for rule in self._rules:
                if rule.action in actions and any(rule.text in text for text in texts if text):
                    self._rules.remove(rule)
                    return rule
        return None
