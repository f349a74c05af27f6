"""Commands read from standard input, one per line, each answered with one line."""

from __future__ import annotations

import json
import sqlite3

from .fixture import FixtureError
from .server import Rule, Server
from .sqltypes import to_json

DEFAULT_WAIT_SECONDS = 10.0


def _sessions(server: Server, _: str) -> str:
    return f"ok {server.open_sessions()}"


def _wait_sessions(server: Server, argument: str) -> str:
    words = argument.split()
    if not words or not words[0].isdigit():
        return "error: wait-sessions needs a count"
    count = int(words[0])
    timeout = float(words[1]) if len(words) > 1 else DEFAULT_WAIT_SECONDS
    if server.wait_for_sessions(count, timeout):
        return f"ok {count}"
    return f"error: {server.open_sessions()} sessions open after {timeout:g} seconds, not {count}"


def _cut(action: str):
    def command(server: Server, argument: str) -> str:
        if not argument:
            return "error: say which statement to cut"
        server.add_rule(Rule(argument, action))
        return "ok"
    return command


def _delay(server: Server, argument: str) -> str:
    seconds, _, text = argument.partition(" ")
    try:
        wait = float(seconds)
    except ValueError:
        return "error: delay needs seconds, then the text of the statement"
    if not text.strip() or wait < 0:
        return "error: delay needs seconds, then the text of the statement"
    server.add_rule(Rule(text.strip(), "delay", wait))
    return "ok"


def _hang_login(server: Server, _: str) -> str:
    server.hang_login = True
    return "ok"


def _answer_login(server: Server, _: str) -> str:
    server.hang_login = False
    return "ok"


def _query(server: Server, argument: str) -> str:
    try:
        rows = server.database.query(argument)
    except sqlite3.Error as fault:
        return f"error: {fault}"
    return "ok " + json.dumps([[to_json(v) for v in row] for row in rows], ensure_ascii=False)


def _down(server: Server, _: str) -> str:
    server.down()
    return "ok"


def _up(server: Server, _: str) -> str:
    try:
        server.up()
    except OSError as fault:
        return f"error: cannot listen on port {server.port}: {fault}"
    return f"ok {server.port}"


def _restore(server: Server, _: str) -> str:
    try:
        server.restore()
    except FixtureError as fault:
        return f"error: {fault}"
    except OSError as fault:
        return f"error: cannot listen on port {server.port}: {fault}"
    return "ok"


def _port(server: Server, _: str) -> str:
    return f"ok {server.port}"


COMMANDS = {
    "sessions": _sessions,
    "wait-sessions": _wait_sessions,
    "cut": _cut("cut"),
    "reset": _cut("reset"),
    "delay": _delay,
    "hang-login": _hang_login,
    "answer-login": _answer_login,
    "query": _query,
    "down": _down,
    "up": _up,
    "port": _port,
    "restore": _restore,
}


def run_command(server: Server, line: str) -> str:
    name, _, argument = line.strip().partition(" ")
    command = COMMANDS.get(name)
    if command is None:
        return f"error: unknown command '{name}'"
    return command(server, argument.strip())
