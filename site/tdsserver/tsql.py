"""Reading T-SQL text: tokens, statements, names and column declarations."""

from __future__ import annotations

import re
from dataclasses import dataclass

from . import errors
from .sqltypes import SqlType, parse_declaration

_TOKEN = re.compile(r"""
    (?P<space>\s+|--[^\n]*|/\*.*?\*/)
  | (?P<string>[Nn]?'(?:[^']|'')*')
  | (?P<bracket>\[(?:[^\]]|\]\])*\])
  | (?P<quoted>"(?:[^"]|"")*")
  | (?P<variable>@@?[A-Za-z0-9_#$@]+)
  | (?P<number>0[xX][0-9A-Fa-f]*|\d+(?:\.\d*)?(?:[eE][+-]?\d+)?|\.\d+)
  | (?P<word>[A-Za-z_#][A-Za-z0-9_#$@]*)
  | (?P<operator><>|!=|>=|<=|!<|!>|\|\||[-+*/%=<>&|^~])
  | (?P<punct>[(),.;])
""", re.VERBOSE | re.DOTALL)


@dataclass
class Token:
    kind: str   # string, bracket, quoted, variable, number, word, operator, punct
    text: str   # as written
    value: str  # the name of an identifier, the content of a string, else the text

    @property
    def is_name(self) -> bool:
        return self.kind in ("word", "bracket", "quoted")

    def is_word(self, *words: str) -> bool:
        return self.kind == "word" and self.text.upper() in words

    def is_punct(self, text: str) -> bool:
        return self.kind == "punct" and self.text == text


def tokenize(sql: str) -> list[Token]:
    tokens: list[Token] = []
    position = 0
    while position < len(sql):
        match = _TOKEN.match(sql, position)
        if not match:
            if sql[position] == "'" or sql[position:position + 2].upper() == "N'":
                start = sql.index("'", position) + 1
                raise errors.SqlServerError(
                    105, f"Unclosed quotation mark after the character string '{sql[start:]}'.", 15)
            if sql[position] == "[":
                raise errors.SqlServerError(
                    105, f"Unclosed quotation mark after the character string '{sql[position + 1:]}'.", 15)
            raise errors.incorrect_syntax(sql[position])
        kind, text = match.lastgroup, match.group()
        position = match.end()
        if kind == "space":
            continue
        if kind == "string":
            value = text[text.index("'") + 1:-1].replace("''", "'")
        elif kind == "bracket":
            value = text[1:-1].replace("]]", "]")
        elif kind == "quoted":
            value = text[1:-1].replace('""', '"')
        else:
            value = text
        tokens.append(Token(kind, text, value))
    return tokens


def split_statements(tokens: list[Token]) -> list[list[Token]]:
    """Statements separated by semicolons; empty ones dropped."""
    statements: list[list[Token]] = [[]]
    for token in tokens:
        if token.is_punct(";"):
            statements.append([])
        else:
            statements[-1].append(token)
    return [s for s in statements if s]


def read_name(tokens: list[Token], start: int) -> tuple[list[str], int]:
    """A dotted name of up to four parts from tokens[start]; the parts and the index after it.

    An empty part stands for an omitted one, as in "RMS..Offense"."""
    parts: list[str] = []
    index = start
    expect_name = True
    while index < len(tokens):
        token = tokens[index]
        if expect_name and token.is_name:
            parts.append(token.value)
            expect_name = False
        elif token.is_punct("."):
            if expect_name:
                parts.append("")
            expect_name = True
        else:
            break
        index += 1
    if expect_name and parts:
        raise errors.incorrect_syntax(".")
    return parts, index


def written_name(parts: list[str]) -> str:
    """A dotted name as SQL Server shows it in its messages."""
    return ".".join(parts)


def quote_identifier(name: str) -> str:
    return '"' + name.replace('"', '""') + '"'


@dataclass
class ColumnDefinition:
    name: str
    sql_type: SqlType
    nullable: bool = True
    primary_key: bool = False
    identity: bool = False
    default: str | None = None  # SQLite text of a literal default


def parenthesised(tokens: list[Token], start: int) -> tuple[list[Token], int]:
    """The tokens inside the parentheses that open at tokens[start], and the index after them."""
    depth = 0
    for index in range(start, len(tokens)):
        if tokens[index].is_punct("("):
            depth += 1
        elif tokens[index].is_punct(")"):
            depth -= 1
            if depth == 0:
                return tokens[start + 1:index], index + 1
    raise errors.incorrect_syntax(tokens[-1].text)


def split_commas(tokens: list[Token]) -> list[list[Token]]:
    """Items of a list separated by commas outside parentheses."""
    items: list[list[Token]] = [[]]
    depth = 0
    for token in tokens:
        if token.is_punct("("):
            depth += 1
        elif token.is_punct(")"):
            depth -= 1
        if depth == 0 and token.is_punct(","):
            items.append([])
        else:
            items[-1].append(token)
    return items


def parse_column_list(tokens: list[Token]) -> tuple[list[ColumnDefinition], list[str]]:
    """The body of CREATE TABLE (...): its columns and the columns of a table-level primary key."""
    columns: list[ColumnDefinition] = []
    table_key: list[str] = []
    for item in split_commas(tokens):
        if not item:
            raise errors.incorrect_syntax(")")
        if item[0].is_word("CONSTRAINT", "PRIMARY"):
            start = next((i for i, t in enumerate(item) if t.is_punct("(")), None)
            if start is None or not any(t.is_word("PRIMARY") for t in item):
                raise errors.not_supported(item[0].text)
            inner, _ = parenthesised(item, start)
            table_key = [t.value for t in inner if t.is_name and not t.is_word("ASC", "DESC")]
            continue
        columns.append(_parse_column(item))
    return columns, table_key


def _parse_column(item: list[Token]) -> ColumnDefinition:
    if not item[0].is_name:
        raise errors.incorrect_syntax(item[0].text)
    name = item[0].value
    index = 1
    type_words = []
    while index < len(item) and item[index].kind == "word" and not item[index].is_word(
            "NOT", "NULL", "PRIMARY", "IDENTITY", "DEFAULT", "CONSTRAINT", "UNIQUE", "COLLATE"):
        type_words.append(item[index].text)
        index += 1
    type_text = " ".join(type_words)
    if index < len(item) and item[index].is_punct("("):
        inner, index = parenthesised(item, index)
        type_text += "(" + ",".join(t.text for t in inner if not t.is_punct(",")) + ")"
    if not type_words:
        raise errors.incorrect_syntax(item[index].text if index < len(item) else name)
    column = ColumnDefinition(name, parse_declaration(type_text))
    while index < len(item):
        token = item[index]
        if token.is_word("NOT") and index + 1 < len(item) and item[index + 1].is_word("NULL"):
            column.nullable = False
            index += 2
        elif token.is_word("NULL"):
            index += 1
        elif token.is_word("PRIMARY") and index + 1 < len(item) and item[index + 1].is_word("KEY"):
            column.primary_key = True
            column.nullable = False
            index += 2
        elif token.is_word("IDENTITY"):
            column.identity = True
            column.nullable = False
            index += 1
            if index < len(item) and item[index].is_punct("("):
                _, index = parenthesised(item, index)
        elif token.is_word("DEFAULT") and index + 1 < len(item):
            literal = item[index + 1]
            if literal.is_punct("("):
                inner, index = parenthesised(item, index + 1)
                literal = inner[0] if len(inner) == 1 else None
            else:
                index += 2
            if literal is None or literal.kind not in ("string", "number"):
                raise errors.not_supported("DEFAULT")
            column.default = literal.text.lstrip("Nn") if literal.kind == "string" else literal.text
        elif token.is_word("COLLATE") and index + 1 < len(item):
            index += 2  # one collation is all this server has
        else:
            raise errors.incorrect_syntax(token.text)
    return column


def parse_declarations(text: str) -> list[tuple[str, SqlType, bool]]:
    """sp_executesql's parameter declarations: "@P1 NVARCHAR(20),@P2 INT OUTPUT"."""
    declarations = []
    for item in split_commas(tokenize(text)):
        if not item:
            continue
        if item[0].kind != "variable":
            raise errors.incorrect_syntax(item[0].text)
        output = item[-1].is_word("OUTPUT", "OUT")
        body = item[1:-1] if output else item[1:]
        if body and body[0].is_word("AS"):
            body = body[1:]
        type_text = " ".join(t.text for t in body).replace(" ( ", "(").replace(" )", ")").replace(" , ", ",")
        declarations.append((item[0].text, parse_declaration(type_text), output))
    return declarations
