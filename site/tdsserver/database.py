"""The server's data: one SQLite connection shared by every session, its catalogue of
tables with their SQL Server types, global temporary tables, and the site's
functions and procedures that answer from a table of record text."""

from __future__ import annotations

import datetime as dt
import re
import sqlite3
import threading
from dataclasses import dataclass, field

from . import errors
from .sqltypes import (MAX, SqlType, WireType, cut_to_type, parse_datetime_text, text_type, to_storage,
                       to_typed, type_of_value, wire_type)
from .tokens import Column
from .translate import Plan, TableRef
from .tsql import ColumnDefinition, quote_identifier

SYSTEM_DATABASES = ("master", "tempdb")
RECORDS_TABLE = "main.site_records"
ANY_KEY = "*"


@dataclass
class RoutineParameter:
    name: str
    sql_type: SqlType
    output: bool = False
    optional: bool = False  # declared "= NULL": may be left out of a call


@dataclass
class Routine:
    name: str
    kind: str                 # "function" or "procedure"
    database: str
    parameters: list[RoutineParameter]
    key: str | None           # the parameter whose value picks the record text
    result: str | None        # a procedure's output parameter that receives the text
    returns: SqlType = field(default_factory=text_type)

    def parameter_index(self, name: str) -> int | None:
        return next((i for i, p in enumerate(self.parameters) if p.name.lower() == name.lower()), None)


@dataclass
class TableInfo:
    ref: TableRef
    columns: list[ColumnDefinition]
    owner: int | None  # the session that created a global temporary table
    key: list[str]     # the primary key's columns, in order


@dataclass
class Context:
    """What a statement needs to know of the session that runs it."""
    session: int
    database: str
    last_identity: int | None = None
    last_count: int = 0


@dataclass
class Result:
    columns: list[Column] | None   # None: no result set
    rows: list[tuple]
    count: int | None              # rows affected or returned; None: the statement reports no count


@dataclass
class ProcedureArgument:
    name: str           # as sent; may be empty
    wire: WireType      # as declared by the client
    value: object
    output: bool


def _compare(left: str, right: str) -> int:
    """SQL_Latin1_General_CP1_CI_AS, near enough: case-insensitive, trailing blanks ignored."""
    a, b = left.rstrip(" ").casefold(), right.rstrip(" ").casefold()
    return (a > b) - (a < b)


def _utf16_units(value: object) -> int | None:
    if value is None:
        return None
    if isinstance(value, bytes):
        return len(value)
    return len(str(value).encode("utf-16-le", "surrogatepass")) // 2




def _affinity(sql_type: SqlType) -> str:
    name = sql_type.name
    if name in ("TINYINT", "SMALLINT", "INT", "BIGINT", "BIT"):
        return "INTEGER"
    if name in ("FLOAT", "REAL"):
        return "REAL"
    if name in ("DECIMAL", "NUMERIC", "MONEY", "SMALLMONEY"):
        return "NUMERIC"
    if name in ("VARBINARY", "BINARY", "IMAGE"):
        return "BLOB"
    if sql_type.is_text or name == "UNIQUEIDENTIFIER":
        return "TEXT COLLATE SQLSERVER"
    return "TEXT"


class Database:
    def __init__(self, databases: list[str]) -> None:
        self.lock = threading.RLock()
        self.connection = sqlite3.connect(":memory:", check_same_thread=False, isolation_level=None)
        self.connection.create_collation("SQLSERVER", _compare)
        self.connection.create_function("site_units", 1, _utf16_units, deterministic=True)
        self.connection.create_function("site_is_datetime", 1, self._is_datetime, deterministic=True)
        self.connection.create_function("site_len", 1, lambda v: None if v is None else len(str(v).rstrip(" ")))
        self.connection.create_function("site_datalength", 1, _utf16_units)
        self.connection.create_function("site_getdate", 0, lambda: to_storage(dt.datetime.now()))
        self.connection.create_function("site_scope_identity", 0, lambda: self._context.last_identity)
        self.connection.create_function("site_db_name", 0, lambda: self._context.database)
        self.connection.create_function("site_rowcount", 0, lambda: self._context.last_count)
        self.connection.create_function("site_spid", 0, lambda: self._context.session)
        self.connection.execute(f"CREATE TABLE {RECORDS_TABLE} (routine TEXT COLLATE SQLSERVER NOT NULL, "
                                "key TEXT COLLATE SQLSERVER NOT NULL, text TEXT)")
        self.databases: dict[str, str] = {}
        for name in (*SYSTEM_DATABASES, *databases):
            if name.lower() not in self.databases:
                self.databases[name.lower()] = name
                self.connection.execute(f"ATTACH DATABASE ':memory:' AS {quote_identifier(name)}")
        self.tables: dict[tuple[str, str], TableInfo] = {}
        self.routines: dict[str, Routine] = {}
        self._context = Context(0, "master")
        self._function_error: errors.SqlServerError | None = None

    def _is_datetime(self, value: object) -> bool:
        """The check of date and time columns; a refusal is reported with SQL Server's own error."""
        if value is None or isinstance(value, (int, float)):
            return True
        try:
            parse_datetime_text(str(value))
            return True
        except errors.SqlServerError as fault:
            self._function_error = fault
            return False

    # ------------------------------------------------------------ catalogue

    def database_name(self, written: str) -> str | None:
        return self.databases.get(written.lower())

    def function_name(self, parts: list[str]) -> tuple[str, SqlType] | None:
        routine = self._routine(parts, "function")
        return (routine.name, routine.returns) if routine else None

    def _routine(self, parts: list[str], kind: str) -> Routine | None:
        routine = self.routines.get(parts[-1].lower())
        if routine is None or routine.kind != kind:
            return None
        if len(parts) >= 2 and parts[-2] and parts[-2].lower() != "dbo":
            return None
        if len(parts) == 3 and parts[0] and parts[0].lower() != routine.database.lower():
            return None
        return routine

    def add_routine(self, routine: Routine) -> None:
        self.routines[routine.name.lower()] = routine
        if routine.kind == "function":
            self.connection.create_function(routine.name, -1, lambda *args: self._run_function(routine, args))

    def add_record(self, routine: str, key: str, text: str | None) -> None:
        with self.lock:
            self.connection.execute(f"INSERT INTO {RECORDS_TABLE} VALUES (?, ?, ?)", (routine, key, text))

    def record_text(self, routine: Routine, key: object) -> str | None:
        key_text = self.key_text(key)
        for candidate in (key_text, ANY_KEY):
            row = self.connection.execute(
                f"SELECT text FROM {RECORDS_TABLE} WHERE routine = ? AND key = ?",
                (routine.name, candidate)).fetchone()
            if row is not None:
                return row[0]
        return None

    @staticmethod
    def key_text(value: object) -> str:
        """A key value as the record table writes it; a date or time stands for its month, "YYYY-MM"."""
        if isinstance(value, (dt.datetime, dt.date)):
            return value.strftime("%Y-%m")
        if isinstance(value, bool):
            return "1" if value else "0"
        return "" if value is None else str(value)

    # ------------------------------------------------------------ routines

    def _arguments(self, routine: Routine, values: list[object]) -> list[object]:
        """Values converted to the routine's parameter types, and cut to their sizes as SQL Server cuts them."""
        return [cut_to_type(p.sql_type, to_typed(p.sql_type, v)) for p, v in zip(routine.parameters, values)]

    def _run_function(self, routine: Routine, args: tuple) -> object:
        try:
            if len(args) < len(routine.parameters):
                raise errors.too_few_function_arguments(f"dbo.{routine.name}")
            if len(args) > len(routine.parameters):
                raise errors.too_many_arguments(f"dbo.{routine.name}")
            values = self._arguments(routine, list(args))
            key = values[routine.parameter_index(routine.key)] if routine.key else None
            return to_storage(cut_to_type(routine.returns, self.record_text(routine, key)))
        except errors.SqlServerError as fault:
            self._function_error = fault
            raise

    def call_procedure(self, parts: list[str], arguments: list[ProcedureArgument]) -> list[object]:
        """Runs a procedure; the value of every argument after the call, in order."""
        routine = self._routine(parts, "procedure")
        if routine is None:
            raise errors.unknown_procedure(".".join(parts))
        if len(arguments) > len(routine.parameters):
            raise errors.too_many_arguments(routine.name)
        slots: list[int] = []
        for position, argument in enumerate(arguments):
            index = routine.parameter_index(argument.name) if argument.name else position
            if index is None:
                raise errors.SqlServerError(
                    8145, f"{argument.name} is not a parameter for procedure {routine.name}.")
            if argument.output and not routine.parameters[index].output:
                raise errors.not_an_output_parameter(routine.parameters[index].name)
            slots.append(index)
        for index, parameter in enumerate(routine.parameters):
            if index not in slots and not parameter.optional:
                raise errors.missing_argument(routine.name, parameter.name)
        values: list[object] = [None] * len(routine.parameters)
        for slot, argument in zip(slots, arguments):
            values[slot] = argument.value
        values = self._arguments(routine, values)
        with self.lock:
            key = values[routine.parameter_index(routine.key)] if routine.key else None
            if routine.result:
                values[routine.parameter_index(routine.result)] = self.record_text(routine, key)
        return [values[slot] for slot in slots]

    def routine_parameter_name(self, parts: list[str], position: int) -> str:
        routine = self._routine(parts, "procedure")
        if routine is None or position >= len(routine.parameters):
            return ""
        return routine.parameters[position].name

    # ------------------------------------------------------------ tables

    def table_info(self, ref: TableRef) -> TableInfo | None:
        return self.tables.get((ref.database.lower(), ref.name.lower()))

    def _exists(self, ref: TableRef) -> bool:
        row = self.connection.execute(
            f"SELECT 1 FROM {quote_identifier(ref.database)}.sqlite_master WHERE type = 'table' AND name = ? "
            "COLLATE NOCASE", (ref.name,)).fetchone()
        return row is not None

    def create_table(self, ref: TableRef, columns: list[ColumnDefinition], table_key: list[str],
                     owner: int | None) -> None:
        pieces = []
        keyed_identity = any(c.identity for c in columns) and not table_key and not any(
            c.primary_key and not c.identity for c in columns)
        for column in columns:
            name = quote_identifier(column.name)
            piece = f"{name} {_affinity(column.sql_type)}"
            if column.identity and keyed_identity:
                piece = f"{name} INTEGER PRIMARY KEY AUTOINCREMENT"
            elif column.primary_key:
                piece += " PRIMARY KEY"
            if not column.nullable and not (column.identity and keyed_identity):
                piece += " NOT NULL"
            if column.default is not None:
                piece += f" DEFAULT {column.default}"
            if column.sql_type.is_text and column.sql_type.length not in (0, MAX):
                piece += f" CONSTRAINT trunc CHECK (site_units({name}) <= {column.sql_type.length})"
            elif column.sql_type.name in ("VARBINARY", "BINARY") and column.sql_type.length != MAX:
                piece += f" CONSTRAINT trunc CHECK (length({name}) <= {column.sql_type.length})"
            if column.sql_type.name in ("DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "TIME"):
                piece += f" CONSTRAINT datetime CHECK (site_is_datetime({name}))"
            pieces.append(piece)
        if table_key:
            pieces.append("PRIMARY KEY (" + ", ".join(quote_identifier(k) for k in table_key) + ")")
        with self.lock:
            if self.table_info(ref) is not None or self._exists(ref):
                raise errors.object_exists(ref.name)
            self.connection.execute(f"CREATE TABLE {ref.sqlite_name} ({', '.join(pieces)})")
            key = table_key or [c.name for c in columns if c.primary_key or (c.identity and keyed_identity)]
            self.tables[(ref.database.lower(), ref.name.lower())] = TableInfo(ref, columns, owner, key)

    def drop_table(self, ref: TableRef) -> None:
        with self.lock:
            if not self._exists(ref):
                raise errors.cannot_drop_table(ref.written)
            self.connection.execute(f"DROP TABLE {ref.sqlite_name}")
            self.tables.pop((ref.database.lower(), ref.name.lower()), None)

    def primary_key(self, ref: TableRef) -> list[str]:
        """The columns of a table's primary key, as sp_pkeys reports them; none for an unknown table."""
        with self.lock:
            info = self.table_info(ref)
            return list(info.key) if info else []

    def drop_session_tables(self, session: int) -> list[str]:
        """Drops the global temporary tables a session created; their names."""
        with self.lock:
            owned = [info.ref for info in self.tables.values() if info.owner == session]
            for ref in owned:
                self.drop_table(ref)
            return [ref.name for ref in owned]

    def insert_row(self, ref: TableRef, values: dict[str, object]) -> None:
        names = ", ".join(quote_identifier(n) for n in values)
        marks = ", ".join("?" for _ in values)
        with self.lock:
            self._run(f"INSERT INTO {ref.sqlite_name} ({names}) VALUES ({marks})",
                      [to_storage(v) for v in values.values()], [ref])

    # ------------------------------------------------------------ statements

    def execute(self, plan: Plan, parameters: dict[str, object], context: Context) -> Result:
        if plan.kind == "create":
            ref = plan.tables[0]
            self.create_table(ref, plan.columns, plan.table_key, context.session if ref.is_global_temporary else None)
            return Result(None, [], None)
        if plan.kind == "drop":
            self.drop_table(plan.tables[0])
            return Result(None, [], None)
        bound = {name.lstrip("@"): to_storage(value) for name, value in parameters.items()}
        with self.lock:
            self._context = context
            cursor = self._run(plan.sql, bound, plan.tables)
            if cursor.description is None:
                if plan.kind == "insert":
                    context.last_identity = cursor.lastrowid
                context.last_count = max(cursor.rowcount, 0)
                return Result(None, [], cursor.rowcount)
            rows = cursor.fetchall()
            columns = [Column(d[0], wire_type(self._column_type(plan, d[0], i, rows)))
                       for i, d in enumerate(cursor.description)]
            context.last_count = len(rows)
            return Result(columns, rows, len(rows))

    def _column_type(self, plan: Plan, name: str, index: int, rows: list[tuple]) -> SqlType:
        lowered = name.lower()
        for alias, sql_type in plan.alias_types.items():
            if alias.lower() == lowered:
                return sql_type
        for ref in plan.tables:
            info = self.table_info(ref)
            for column in info.columns if info else []:
                if column.name.lower() == lowered:
                    return column.sql_type
        sample = next((row[index] for row in rows if row[index] is not None), None)
        return type_of_value(sample)

    def _run(self, sql: str, parameters: dict | list, tables: list[TableRef]) -> sqlite3.Cursor:
        self._function_error = None
        try:
            return self.connection.execute(sql, parameters)
        except sqlite3.Error as fault:
            if self._function_error is not None:
                raise self._function_error from None
            raise _server_error(str(fault), tables) from None

    def query(self, sql: str) -> list[list[object]]:
        """Runs SQLite text as it is; for looking at the server's tables from outside."""
        with self.lock:
            cursor = self.connection.execute(sql)
            return [list(row) for row in cursor.fetchall()] if cursor.description else []


def _server_error(message: str, tables: list[TableRef]) -> errors.SqlServerError:
    """SQLite's complaint as SQL Server words the same fault."""
    if match := re.match(r"no such table: (.*)", message):
        missing = match.group(1).lower()
        written = next((t.written for t in tables if f"{t.database}.{t.name}".lower() == missing
                        or t.name.lower() == missing), match.group(1))
        return errors.invalid_object(written)
    if match := re.match(r"no such column: (.*)", message):
        return errors.invalid_column(match.group(1).split(".")[-1])
    if match := re.match(r'near "(.*)": syntax error', message):
        return errors.incorrect_syntax(match.group(1))
    if message.startswith("incomplete input"):
        return errors.SqlServerError(102, "Incorrect syntax near the end of the statement.", 15)
    if "CHECK constraint failed: trunc" in message:
        return errors.truncated()
    if "CHECK constraint failed: datetime" in message:
        return errors.date_conversion()
    if match := re.match(r"NOT NULL constraint failed: (\w+)\.(\w+)", message):
        return errors.not_null(match.group(2), match.group(1), "INSERT")
    if match := re.match(r"UNIQUE constraint failed: (\w+)\.", message):
        return errors.duplicate_key(match.group(1), "")
    if match := re.match(r"no such function: (.*)", message):
        return errors.SqlServerError(195, f"'{match.group(1)}' is not a recognized built-in function name.", 15)
    if "datatype mismatch" in message:
        return errors.conversion_failed("", "int")
    return errors.SqlServerError(50000, f"The statement could not be run: {message}.")
