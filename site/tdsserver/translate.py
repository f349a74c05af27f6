"""One T-SQL statement turned into what SQLite runs, narrowly: only the forms clients here send.

Understood: SELECT (with TOP n, "alias = expression" items, table hints,
three-part and bracketed names, calls of the catalogue's functions),
INSERT, UPDATE, DELETE, CREATE TABLE, DROP TABLE, SET options, USE, and
BEGIN/COMMIT/ROLLBACK TRANSACTION. Anything else is refused with SQL
Server's syntax error.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Protocol

from . import errors
from .sqltypes import SqlType
from .tsql import (ColumnDefinition, Token, parenthesised, parse_column_list, quote_identifier, read_name, written_name)

TABLE_HINTS = {"NOLOCK", "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "HOLDLOCK",
               "UPDLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK", "TABLOCKX", "XLOCK", "READPAST", "NOWAIT",
               "READCOMMITTEDLOCK"}
CLAUSE_ENDS = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "ON", "SET", "VALUES",
               "OUTPUT", "OPTION"}
# T-SQL built-in functions that SQLite knows under another name, or that the database registers.
FUNCTION_NAMES = {"LEN": "site_len", "GETDATE": "site_getdate", "SYSDATETIME": "site_getdate",
                  "ISNULL": "ifnull", "SCOPE_IDENTITY": "site_scope_identity", "DB_NAME": "site_db_name",
                  "SUBSTRING": "substr", "DATALENGTH": "site_datalength"}
# The global variables a client may ask for, as SQLite expressions.
GLOBAL_VARIABLES = {"@@IDENTITY": "site_scope_identity()", "@@ROWCOUNT": "site_rowcount()", "@@SPID": "site_spid()",
                    "@@TRANCOUNT": "0", "@@VERSION": "'Microsoft SQL Server 2022 (RTM) - 16.0.4140.3'"}
SET_OPTIONS = {"NOCOUNT", "LOCK_TIMEOUT", "ANSI_NULLS", "ANSI_PADDING", "ANSI_WARNINGS", "ANSI_NULL_DFLT_ON",
               "ARITHABORT", "CONCAT_NULL_YIELDS_NULL", "QUOTED_IDENTIFIER", "TEXTSIZE", "DATEFORMAT",
               "DATEFIRST", "LANGUAGE", "IMPLICIT_TRANSACTIONS", "TRANSACTION", "XACT_ABORT",
               "NUMERIC_ROUNDABORT", "DEADLOCK_PRIORITY", "CURSOR_CLOSE_ON_COMMIT", "ROWCOUNT",
               "FMTONLY", "NO_BROWSETABLE", "STATISTICS"}


@dataclass(frozen=True)
class TableRef:
    database: str   # canonical database name
    name: str       # table name as written (SQLite compares names without regard to case)
    written: str    # the dotted name as written, for messages

    @property
    def sqlite_name(self) -> str:
        return quote_identifier(self.database) + "." + quote_identifier(self.name)

    @property
    def is_global_temporary(self) -> bool:
        return self.name.startswith("##")


@dataclass
class Plan:
    """What one statement asks for. kind: select, insert, update, delete, create, drop, set, use, transaction."""
    kind: str
    sql: str = ""                                   # the SQLite text of select and DML statements
    tables: list[TableRef] = field(default_factory=list)
    alias_types: dict[str, SqlType] = field(default_factory=dict)  # result columns of function calls
    columns: list[ColumnDefinition] = field(default_factory=list)  # CREATE TABLE
    table_key: list[str] = field(default_factory=list)               # CREATE TABLE's PRIMARY KEY (...)
    option: tuple[str, str] = ("", "")              # SET name value
    database: str = ""                              # USE


class Catalogue(Protocol):
    """What the translator needs to know of the server."""

    def database_name(self, written: str) -> str | None: ...

    def function_name(self, parts: list[str]) -> tuple[str, SqlType] | None: ...


class Translator:
    def __init__(self, catalogue: Catalogue, current_database: str) -> None:
        self.catalogue = catalogue
        self.current_database = current_database

    # ------------------------------------------------------------ names

    def table(self, parts: list[str]) -> TableRef:
        written = written_name(parts)
        for part in parts:
            if len(part) > 128:
                raise errors.identifier_too_long(part)
        if len(parts) > 3 or not parts[-1]:
            raise errors.invalid_object(written)
        name = parts[-1]
        schema = parts[-2] if len(parts) >= 2 else ""
        if schema and schema.lower() != "dbo":
            raise errors.invalid_object(written)
        if name.startswith("##"):
            if len(name) > 116:
                raise errors.temporary_name_too_long(name)
            return TableRef("tempdb", name, written)
        if name.startswith("#"):
            raise errors.not_supported(name)
        database = self.current_database
        if len(parts) == 3 and parts[0]:
            database = self.catalogue.database_name(parts[0])
            if database is None:
                raise errors.invalid_object(written)
        return TableRef(database, name, written)

    # ------------------------------------------------------------ statements

    def translate(self, tokens: list[Token]) -> Plan:
        first = tokens[0]
        if first.is_word("SELECT", "WITH"):
            return self._query("select", tokens)
        if first.is_word("INSERT", "UPDATE", "DELETE"):
            return self._query(first.text.lower(), tokens)
        if first.is_word("CREATE"):
            return self._create(tokens)
        if first.is_word("DROP"):
            return self._drop(tokens)
        if first.is_word("SET"):
            return self._set(tokens)
        if first.is_word("USE") and len(tokens) == 2 and tokens[1].is_name:
            database = self.catalogue.database_name(tokens[1].value)
            if database is None:
                raise errors.unknown_database(tokens[1].value)
            return Plan("use", database=database)
        if first.is_word("BEGIN", "COMMIT", "ROLLBACK") and (
                len(tokens) == 1 or tokens[1].is_word("TRAN", "TRANSACTION", "WORK")):
            return Plan("transaction", option=(first.text.upper(), ""))
        raise errors.not_supported(first.text)

    def _set(self, tokens: list[Token]) -> Plan:
        if len(tokens) < 3 or tokens[1].kind != "word":
            raise errors.incorrect_syntax(tokens[-1].text)
        option = tokens[1].text.upper()
        if option not in SET_OPTIONS:
            raise errors.SqlServerError(195, f"'{tokens[1].text}' is not a recognized SET option.", 15)
        return Plan("set", option=(option, " ".join(t.text for t in tokens[2:]).upper()))

    def _create(self, tokens: list[Token]) -> Plan:
        if len(tokens) < 3 or not tokens[1].is_word("TABLE"):
            raise errors.not_supported(tokens[1].text if len(tokens) > 1 else "CREATE")
        parts, index = read_name(tokens, 2)
        if not parts or index >= len(tokens) or not tokens[index].is_punct("("):
            raise errors.incorrect_syntax(tokens[min(index, len(tokens) - 1)].text)
        body, after = parenthesised(tokens, index)
        if after != len(tokens):
            raise errors.incorrect_syntax(tokens[after].text)
        columns, key = parse_column_list(body)
        return Plan("create", tables=[self.table(parts)], columns=columns, table_key=key)

    def _drop(self, tokens: list[Token]) -> Plan:
        if len(tokens) < 3 or not tokens[1].is_word("TABLE"):
            raise errors.not_supported(tokens[1].text if len(tokens) > 1 else "DROP")
        parts, index = read_name(tokens, 2)
        if index != len(tokens):
            raise errors.incorrect_syntax(tokens[index].text)
        return Plan("drop", tables=[self.table(parts)])

    def _query(self, kind: str, tokens: list[Token]) -> Plan:
        plan = Plan(kind)
        out: list[str] = []
        limit: str | None = None
        in_from = False
        in_select_list = False
        item_start = False
        index = 0
        previous: Token | None = None
        while index < len(tokens):
            token = tokens[index]
            upper = token.text.upper() if token.kind == "word" else ""
            if upper == "SELECT":
                out.append("SELECT")
                index += 1
                if index < len(tokens) and tokens[index].is_word("DISTINCT", "ALL"):
                    out.append(tokens[index].text)
                    index += 1
                if index < len(tokens) and tokens[index].is_word("TOP"):
                    limit, index = self._top(tokens, index + 1)
                in_select_list, item_start, in_from = True, True, False
                previous = token
                continue
            if in_select_list and item_start and token.is_name and index + 1 < len(tokens) \
                    and tokens[index + 1].kind == "operator" and tokens[index + 1].text == "=":
                index = self._alias_item(tokens, index, plan, out)
                item_start = False
                continue
            item_start = False
            # DELETE and INSERT may leave out their FROM and INTO; SQLite may not.
            implied = {"DELETE": "FROM", "INSERT": "INTO"}.get(upper)
            if implied and index + 1 < len(tokens) and tokens[index + 1].is_word(implied):
                implied = None
            if upper in ("FROM", "JOIN", "INTO", "UPDATE") or implied:
                out.append(f"{upper} {implied}" if implied else token.text)
                in_select_list = False
                in_from = upper in ("FROM", "JOIN")
                index = self._table_name(tokens, index + 1, plan, out)
                previous = token
                continue
            if in_from and token.is_punct(","):
                out.append(",")
                index = self._table_name(tokens, index + 1, plan, out)
                continue
            if upper in CLAUSE_ENDS:
                in_from = in_select_list = False
            if in_select_list and token.is_punct(","):
                item_start = True
            if token.is_name:
                parts, after = read_name(tokens, index)
                if after < len(tokens) and tokens[after].is_punct("("):
                    out.append(self._function(parts, plan))
                elif token.kind == "word" and len(parts) == 1 and "#" not in token.text:
                    out.append(token.text)
                else:
                    out.append(".".join(quote_identifier(p) for p in parts))
                index = after
                previous = token
                continue
            if token.kind == "variable":
                if token.text.startswith("@@"):
                    if token.text.upper() not in GLOBAL_VARIABLES:
                        raise errors.not_supported(token.text)
                    out.append(GLOBAL_VARIABLES[token.text.upper()])
                else:
                    out.append(token.text)
            elif token.kind == "string":
                out.append("'" + token.value.replace("'", "''") + "'")
            elif token.kind == "operator" and token.text in ("!<", "!>"):
                out.append(">=" if token.text == "!<" else "<=")
            elif token.kind == "operator" and token.text == "+" and self._is_text(previous, tokens, index):
                out.append("||")
            else:
                out.append(token.text)
            previous = token
            index += 1
        if limit is not None:
            out.append(f"LIMIT {limit}")
        plan.sql = " ".join(out)
        return plan

    @staticmethod
    def _is_text(previous: Token | None, tokens: list[Token], index: int) -> bool:
        """"+" between two string literals joins texts in T-SQL."""
        following = tokens[index + 1] if index + 1 < len(tokens) else None
        return previous is not None and following is not None and (
            previous.kind == "string" or following.kind == "string")

    @staticmethod
    def _top(tokens: list[Token], index: int) -> tuple[str, int]:
        if index < len(tokens) and tokens[index].is_punct("("):
            inner, index = parenthesised(tokens, index)
            value = inner[0] if len(inner) == 1 else None
        else:
            value = tokens[index] if index < len(tokens) else None
            index += 1
        if value is None or value.kind not in ("number", "variable"):
            raise errors.incorrect_syntax("TOP")
        if index < len(tokens) and tokens[index].is_word("PERCENT", "WITH"):
            raise errors.not_supported(tokens[index].text)
        return value.text, index

    def _alias_item(self, tokens: list[Token], index: int, plan: Plan, out: list[str]) -> int:
        """Rewrites the select item "alias = expression" as "expression AS alias"."""
        alias = tokens[index].value
        start = index + 2
        end = start
        depth = 0
        while end < len(tokens):
            token = tokens[end]
            if token.is_punct("("):
                depth += 1
            elif token.is_punct(")"):
                depth -= 1
            elif depth == 0 and (token.is_punct(",") or token.is_word("FROM", "WHERE", "ORDER", "GROUP",
                                                                           "UNION", "INTO")):
                break
            end += 1
        inner = self._query("expression", tokens[start:end])
        plan.tables += inner.tables
        out.append(inner.sql + " AS " + quote_identifier(alias))
        if inner.alias_types:  # the item is a call of one of the catalogue's functions
            plan.alias_types[alias] = next(iter(inner.alias_types.values()))
        return end

    def _function(self, parts: list[str], plan: Plan) -> str:
        if len(parts) == 1:
            return FUNCTION_NAMES.get(parts[0].upper(), parts[0])
        found = self.catalogue.function_name(parts)
        if found is None:
            raise errors.unknown_function(written_name(parts[-2:]) if len(parts) > 1 else parts[0])
        name, result_type = found
        plan.alias_types[name] = result_type
        return quote_identifier(name)

    def _table_name(self, tokens: list[Token], index: int, plan: Plan, out: list[str]) -> int:
        """A table name, an optional alias and an optional table hint, from tokens[index]."""
        if index < len(tokens) and tokens[index].is_punct("("):
            return index  # a derived table; its own SELECT maps its names
        parts, index = read_name(tokens, index)
        if not parts:
            raise errors.incorrect_syntax(tokens[index].text if index < len(tokens) else "")
        table = self.table(parts)
        plan.tables.append(table)
        out.append(table.sqlite_name)
        if index < len(tokens) and tokens[index].is_word("AS"):
            out.append("AS")
            index += 1
        if index < len(tokens) and tokens[index].is_name and not tokens[index].is_word(
                "WITH", "WHERE", "SET", "ORDER", "GROUP", "INNER", "LEFT", "RIGHT", "JOIN", "ON", "VALUES",
                "SELECT", "DEFAULT", "OUTPUT", "UNION", "HAVING", "CROSS", "FULL", "OPTION"):
            out.append(quote_identifier(tokens[index].value))
            index += 1
        hint_start = index + 1 if index < len(tokens) and tokens[index].is_word("WITH") else index
        if hint_start < len(tokens) and tokens[hint_start].is_punct("("):
            inner, after = parenthesised(tokens, hint_start)
            words = [t for t in inner if not t.is_punct(",")]
            if words and all(t.kind == "word" and t.text.upper() in TABLE_HINTS for t in words):
                return after
        return index
