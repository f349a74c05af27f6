"""Loading a fixture file (JSON) into a new database. The format is described in site/README.md."""

from __future__ import annotations

import json
import os
import re
from dataclasses import dataclass, field

from .database import Database, Routine, RoutineParameter
from .errors import SqlServerError
from .sqltypes import parse_declaration, text_type
from .translate import Translator
from .tsql import parse_declarations, split_statements, tokenize


PORT_PLACEHOLDER = "${PORT}"
_DEFAULT_NULL = re.compile(r"^(.*?)\s*=\s*NULL\s*(OUTPUT|OUT)?\s*$", re.IGNORECASE)


class FixtureError(Exception):
    """A fixture file that cannot be loaded; the message names the file and the fault."""


@dataclass
class Login:
    user: str
    password: str


@dataclass
class Fixture:
    database: Database
    default_database: str = "master"
    logins: list[Login] = field(default_factory=list)


def _read(path: str, seen: set[str]) -> list[dict]:
    """The file's content, preceded by the content of the files it includes."""
    real = os.path.realpath(path)
    if real in seen:
        raise FixtureError(f"{path}: included twice")
    seen.add(real)
    try:
        with open(path, encoding="utf-8") as stream:
            content = json.load(stream)
    except (OSError, json.JSONDecodeError) as fault:
        raise FixtureError(f"{path}: {fault}") from None
    if not isinstance(content, dict):
        raise FixtureError(f"{path}: the file must hold one JSON object")
    parts = []
    for include in content.get("include", []):
        parts += _read(os.path.join(os.path.dirname(path), include), seen)
    content["_path"] = path
    return parts + [content]


def record_text(value: object, where: str) -> str | None:
    """Record text as written: null, a string, or a list of lines (each ended by CR LF)."""
    if value is None or isinstance(value, str):
        return value
    if isinstance(value, list) and all(isinstance(line, str) for line in value):
        return "".join(line + "\r\n" for line in value)
    raise FixtureError(f"{where}: text must be null, a string or a list of strings")


def _routine(entry: dict, where: str) -> Routine:
    try:
        parameters = []
        for text in entry.get("parameters", []):
            default = _DEFAULT_NULL.match(text)
            declaration = default.group(1) + (" OUTPUT" if default.group(2) else "") if default else text
            (name, sql_type, output), = parse_declarations(declaration)
            parameters.append(RoutineParameter(name, sql_type, output, default is not None))
        routine = Routine(
            name=entry["name"], kind=entry["kind"], database=entry.get("database", "RMS"),
            parameters=parameters, key=entry.get("key"),
            result=entry.get("result"),
            returns=parse_declaration(entry["returns"]) if "returns" in entry else text_type())
    except KeyError as missing:
        raise FixtureError(f"{where}: a routine needs {missing}") from None
    except ValueError:
        raise FixtureError(f"{where}: each parameter is one declaration") from None
    except SqlServerError as fault:
        raise FixtureError(f"{where}: {fault.message}") from None
    if routine.kind not in ("function", "procedure"):
        raise FixtureError(f"{where}: kind must be function or procedure")
    for name in (routine.key, routine.result):
        if name and routine.parameter_index(name) is None:
            raise FixtureError(f"{where}: {name} is not a parameter of {routine.name}")
    return routine


def _with_port(value: object, port: int) -> object:
    return value.replace(PORT_PLACEHOLDER, str(port)) if isinstance(value, str) else value


def _table(database: Database, entry: dict, where: str, port: int) -> None:
    try:
        statements = split_statements(tokenize(entry["create"]))
        plan = Translator(database, "master").translate(statements[0])
    except KeyError:
        raise FixtureError(f"{where}: a table needs \"create\"") from None
    except SqlServerError as fault:
        raise FixtureError(f"{where}: {fault.message}") from None
    if plan.kind != "create":
        raise FixtureError(f"{where}: \"create\" must be a CREATE TABLE statement")
    ref = plan.tables[0]
    try:
        database.create_table(ref, plan.columns, plan.table_key, None)
        names = [c.name for c in plan.columns]
        for number, row in enumerate(entry.get("rows", []), start=1):
            if isinstance(row, list):
                if len(row) != len(names):
                    raise FixtureError(f"{where}: row {number} has {len(row)} values for {len(names)} columns")
                row = dict(zip(names, row))
            database.insert_row(ref, {name: _with_port(value, port) for name, value in row.items()})
    except SqlServerError as fault:
        raise FixtureError(f"{where}: {ref.written}: {fault.message}") from None


def load_fixture(path: str, port: int) -> Fixture:
    """The fixture's data; ${PORT} in its table values becomes the server's port."""
    parts = _read(path, set())
    names: list[str] = []
    for part in parts:
        names += part.get("databases", [])
    fixture = Fixture(Database(names))
    for part in parts:
        where = part["_path"]
        if "default_database" in part:
            fixture.default_database = part["default_database"]
        fixture.logins += [Login(e["user"], e["password"]) for e in part.get("logins", [])]
        for entry in part.get("routines", []):
            fixture.database.add_routine(_routine(entry, where))
        for number, entry in enumerate(part.get("tables", []), start=1):
            _table(fixture.database, entry, f"{where}: table {number}", port)
    for part in parts:
        for number, entry in enumerate(part.get("records", []), start=1):
            place = f"{part['_path']}: record {number}"
            if entry.get("routine", "").lower() not in fixture.database.routines:
                raise FixtureError(f"{place}: unknown routine {entry.get('routine')!r}")
            fixture.database.add_record(entry["routine"], str(entry.get("key", "")),
                                        record_text(entry.get("text"), place))
    if fixture.database.database_name(fixture.default_database) is None:
        raise FixtureError(f"{path}: default_database {fixture.default_database!r} is not among the databases")
    return fixture
