"""One client connection: login, SQL batches, RPC calls, attention, transactions."""

from __future__ import annotations

import socket
import struct
import traceback
from dataclasses import dataclass

from . import errors, integrated, login, tls, tokens
from .codec import ByteReader, ProtocolError
from .database import Context, ProcedureArgument, Result
from .errors import SqlServerError
from .packets import (ATTENTION, HEADER_SIZE, LOGIN7, PRELOGIN, RPC, SQL_BATCH,
                      TABULAR_RESULT, TRANSACTION_MANAGER, Message, PacketStream)
from .sqltypes import SqlType, WireType, cut_to_type, read_type_info, read_value, to_json, to_typed, wire_type
from .translate import Plan, TableRef, Translator
from .tsql import parse_declarations, read_name, split_statements, tokenize

# Procedure ids of the RPC requests that name a system procedure by number.
SYSTEM_PROCEDURES = {10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute", 13: "sp_prepexec",
                     15: "sp_unprepare"}
DML = ("insert", "update", "delete")
HANDLE_TYPE = SqlType("INT")
# How much of a session TLS covers, by the encryption agreed in the pre-login, as the log says it.
ENCRYPTION_LOGGED = {tls.ENCRYPT_NOT_SUPPORTED: "none", tls.ENCRYPT_OFF: "login", tls.ENCRYPT_ON: "session",
                     tls.ENCRYPT_REQUIRED: "session"}


class SessionEnded(Exception):
    """The connection is over: the client went, or the server cut it."""


@dataclass
class RpcParameter:
    name: str
    output: bool
    wire: WireType
    value: object


@dataclass
class RpcCall:
    name: str
    parameters: list[RpcParameter]


@dataclass
class Prepared:
    sql: str
    declarations: str


def _skip_all_headers(reader: ByteReader) -> None:
    total = reader.u32()
    reader.take(total - 4)


def parse_rpc(payload: bytes) -> list[RpcCall]:
    reader = ByteReader(payload)
    _skip_all_headers(reader)
    calls = []
    while reader.remaining():
        length = reader.u16()
        if length == 0xFFFF:
            number = reader.u16()
            name = SYSTEM_PROCEDURES.get(number)
            if name is None:
                raise errors.not_supported(f"procedure id {number}")
        else:
            name = reader.take(2 * length).decode("utf-16-le", "surrogatepass")
        reader.u16()  # option flags
        parameters = []
        while reader.remaining() and reader.data[reader.pos] not in (0x80, 0xFF):
            parameter_name = reader.b_varchar()
            status = reader.u8()
            wire = read_type_info(reader)
            parameters.append(RpcParameter(parameter_name, bool(status & 1), wire, read_value(reader, wire)))
        calls.append(RpcCall(name, parameters))
        if reader.remaining():
            reader.u8()  # the separator of the next request
    return calls


def _logged_parameter(name: str, sql_type: SqlType, value: object, output: bool) -> dict:
    return {"name": name, "type": str(sql_type), "value": to_json(value), "output": output}


class Session:
    def __init__(self, server, number: int, sock: socket.socket) -> None:
        self.server = server
        self.database = server.database
        self.number = number
        self.sock = sock
        self.stream = PacketStream(sock)
        self.logged_in = False
        self.context = Context(number, server.fixture.default_database)
        self.nocount = False
        self.prepared: dict[int, Prepared] = {}
        self.next_handle = 1

    # ------------------------------------------------------------ life

    def run(self) -> None:
        try:
            self._serve()
        except (OSError, SessionEnded):
            pass
        except ProtocolError as fault:
            self.server.log.write({"session": self.number, "event": "protocol-error", "message": str(fault)})
        finally:
            self._end()

    def abort(self) -> None:
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _end(self) -> None:
        try:
            self.sock.close()
        except OSError:
            pass
        if self.logged_in:
            dropped = self.database.drop_session_tables(self.number)
            self.server.log.write({"session": self.number, "event": "logout", "dropped": dropped})
            self.logged_in = False
        self.server.session_ended(self.number)

    def _read(self) -> Message:
        message = self.stream.read_message()
        if message is None:
            raise SessionEnded()
        return message

    def _serve(self) -> None:
        message = self._read()
        if self.server.hang_login:
            while True:
                self._read()
        encryption = tls.ENCRYPT_NOT_SUPPORTED
        if message.packet_type == PRELOGIN:
            encryption = self._prelogin(message.payload)
            message = self._read()
        if message.packet_type != LOGIN7:
            raise ProtocolError(f"expected a login, got packet type {message.packet_type}")
        if encryption == tls.ENCRYPT_OFF:
            # Only the login was to be encrypted: the session goes on in clear.
            self.stream.channel = tls.PlainChannel(self.sock)
        self._login(message.payload, ENCRYPTION_LOGGED[encryption])
        handlers = {SQL_BATCH: self._batch, RPC: self._rpc, ATTENTION: self._attention,
                    TRANSACTION_MANAGER: self._transaction}
        while True:
            message = self._read()
            handler = handlers.get(message.packet_type)
            if handler is None:
                raise ProtocolError(f"unexpected packet type {message.packet_type}")
            try:
                handler(message.payload)
            except (OSError, SessionEnded, ProtocolError):
                raise
            except Exception as fault:  # a fault of this server: say so, and keep the session
                traceback.print_exc()
                self.server.log.write({"session": self.number, "event": "internal-error", "message": repr(fault)})
                failure = SqlServerError(50000, f"The server failed: {fault!r}", 16)
                self.stream.send(TABULAR_RESULT, tokens.error(failure) + tokens.done(tokens.DONE_ERROR))

    # ------------------------------------------------------------ login

    def _prelogin(self, payload: bytes) -> int:
        """Answers the pre-login and, when both sides encrypt, completes the TLS handshake;
        the encryption agreed."""
        encryption = tls.encryption_answer(login.prelogin_encryption(payload), self.server.tls)
        if encryption is None:
            self.server.log.write({"session": self.number, "event": "encryption-refused"})
            raise SessionEnded()
        self.stream.send(TABULAR_RESULT, login.prelogin_reply(encryption))
        if encryption != tls.ENCRYPT_NOT_SUPPORTED:
            try:
                self.stream.channel = tls.handshake(self.sock, self._prelogin_payload,
                                                    lambda data: self.stream.send(PRELOGIN, data),
                                                    self.server.tls)
            except OSError as fault:  # the client gave up, e.g. on a certificate it does not trust
                self.server.log.write({"session": self.number, "event": "tls-failed", "message": str(fault)})
                raise SessionEnded() from fault
        return encryption

    def _prelogin_payload(self) -> bytes | None:
        message = self.stream.read_message()
        if message is None:
            return None
        if message.packet_type != PRELOGIN:
            raise ProtocolError(f"packet type {message.packet_type} during the TLS handshake")
        return message.payload

    def _authenticate(self, request: login.LoginRequest) -> tuple[str, bytes, list[SqlServerError], str]:
        """Who logs in, the server's token for an integrated login, the faults, and why an
        integrated login was refused (for the log)."""
        if request.integrated:
            try:
                accepted = integrated.accept(request.sspi, self.server.keytab)
            except integrated.IntegratedLoginRefused as refusal:
                return "", b"", [errors.untrusted_domain()], str(refusal)
            return accepted.principal, accepted.reply_token, [], ""
        logins = self.server.fixture.logins
        if logins and not any(entry.user.lower() == request.user_name.lower()
                              and entry.password == request.password for entry in logins):
            return request.user_name, b"", [errors.login_failed(request.user_name)], ""
        return request.user_name, b"", [], ""

    def _login(self, payload: bytes, encryption: str) -> None:
        request = login.parse_login7(payload)
        user, sspi_token, faults, refusal = self._authenticate(request)
        wanted = request.database or self.server.fixture.default_database
        database = self.database.database_name(wanted)
        if not faults and database is None:
            faults += [errors.cannot_open_database(wanted), errors.login_failed(user)]
        event = {"session": self.number, "event": "login", "user": user, "database": wanted,
                 "app": request.app_name, "host": request.host_name, "encryption": encryption,
                 "integrated": request.integrated, "password_sent": bool(request.password), "ok": not faults}
        if refusal:
            event["refusal"] = refusal
        self.server.log.write(event)
        if faults:
            body = b"".join(tokens.error(f, line=0) for f in faults) + tokens.done(tokens.DONE_ERROR)
            self.stream.send(TABULAR_RESULT, body)
            raise SessionEnded()
        self.context.database = database
        self.logged_in = True
        self.server.session_changed()
        self.stream.send(TABULAR_RESULT, login.login_reply(database, request.packet_size, sspi_token))
        self.stream.packet_size = request.packet_size

    # ------------------------------------------------------------ replies

    def _reply(self, payload: bytes, *texts: str) -> None:
        """Sends a reply, or the part of it that a waiting cut rule lets through."""
        rule = self.server.take_rule(("cut", "reset"), *texts)
        if rule is None:
            self.stream.send(TABULAR_RESULT, payload)
            return
        packets = self.stream.packets(TABULAR_RESULT, payload)
        if len(packets) > 1:
            part = b"".join(packets[:max(1, len(packets) // 2)])
        else:
            part = packets[0][:max(HEADER_SIZE + 1, len(packets[0]) // 2)]
        self.stream.channel.sendall(part)
        if rule.action == "reset":
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        else:
            self.sock.shutdown(socket.SHUT_RDWR)
        raise SessionEnded()

    def _fail(self, fault: SqlServerError, *texts: str, procedure: str = "") -> None:
        """Answers a procedure call that failed: its error, then a DONEPROC that says so."""
        self._reply(tokens.error(fault, procedure) + tokens.done(tokens.DONE_ERROR, 0, tokens.DONEPROC), *texts)

    def _cancelled_while_delayed(self, *texts: str) -> bool:
        """Holds a statement back as a waiting delay rule says; true when the client gave up meanwhile
        (an attention, which is then answered and the statement not run)."""
        rule = self.server.take_rule(("delay",), *texts)
        if rule is None or not self.stream.wait_for_input(rule.seconds):
            return False
        message = self._read()
        if message.packet_type != ATTENTION:
            raise ProtocolError(f"packet type {message.packet_type} while a statement runs")
        self._attention(message.payload)
        return True

    def _statement(self, plan: Plan, parameters: dict[str, object]) -> tuple[bytes, int, int]:
        """The tokens of one statement's answer before its DONE, the DONE status and the count."""
        if plan.kind == "set":
            name, value = plan.option
            if name == "NOCOUNT":
                self.nocount = value == "ON"
            return b"", 0, 0
        if plan.kind == "use":
            old, self.context.database = self.context.database, plan.database
            return (tokens.envchange_text(tokens.ENV_DATABASE, plan.database, old)
                    + tokens.info(5701, f"Changed database context to '{plan.database}'.")), 0, 0
        if plan.kind == "transaction":
            return b"", 0, 0
        result: Result = self.database.execute(plan, parameters, self.context)
        if result.columns is not None:
            body = tokens.colmetadata(result.columns) + b"".join(tokens.row(result.columns, r) for r in result.rows)
            return body, tokens.DONE_COUNT, len(result.rows)
        if plan.kind in DML and not self.nocount:
            return b"", tokens.DONE_COUNT, result.count or 0
        return b"", 0, 0

    def _statements(self, sql: str, parameters: dict[str, object], in_procedure: bool) -> tuple[bytes, int, int]:
        """The answer to a batch of statements, and the status and count of its end: DONE_ERROR when a
        statement failed (which ends the batch), else DONE_COUNT and the count when the last one counted rows."""
        done_token = tokens.DONEINPROC if in_procedure else tokens.DONE
        out = bytearray()
        status, count = 0, 0
        try:
            statements = split_statements(tokenize(sql))
            if not statements and not in_procedure:
                out += tokens.done()
            for index, statement in enumerate(statements):
                last = index == len(statements) - 1
                more = 0 if last and not in_procedure else tokens.DONE_MORE
                plan = Translator(self.database, self.context.database).translate(statement)
                body, status, count = self._statement(plan, parameters)
                command = tokens.CMD_SELECT if plan.kind == "select" else 0
                out += body + tokens.done(status | more, count, done_token, command)
        except SqlServerError as fault:
            more = tokens.DONE_MORE if in_procedure else 0
            out += tokens.error(fault) + tokens.done(tokens.DONE_ERROR | more, 0, done_token)
            return bytes(out), tokens.DONE_ERROR, 0
        return bytes(out), status, count

    # ------------------------------------------------------------ requests

    def _batch(self, payload: bytes) -> None:
        reader = ByteReader(payload)
        _skip_all_headers(reader)
        sql = reader.take(reader.remaining()).decode("utf-16-le", "surrogatepass")
        if self._cancelled_while_delayed(sql):
            return
        self.server.log.write({"session": self.number, "event": "batch", "sql": sql, "proc": "", "params": []})
        body, _, _ = self._statements(sql, {}, in_procedure=False)
        self._reply(body, sql)

    def _attention(self, _: bytes) -> None:
        self.server.log.write({"session": self.number, "event": "attention"})
        self.stream.send(TABULAR_RESULT, tokens.done(tokens.DONE_ATTN))

    def _transaction(self, payload: bytes) -> None:
        """Transaction requests are answered as a server would; the work is not isolated (see README)."""
        reader = ByteReader(payload)
        _skip_all_headers(reader)
        request = reader.u16()
        names = {5: "begin", 7: "commit", 8: "rollback"}
        kind = names.get(request, f"request {request}")
        self.server.log.write({"session": self.number, "event": "transaction", "request": kind})
        descriptor = struct.pack("<Q", self.number)
        body = b""
        if kind == "begin":
            body = tokens.envchange_bytes(tokens.ENV_BEGIN_TRANSACTION, descriptor, b"")
        elif kind in ("commit", "rollback"):
            reader.b_varchar()
            flags = reader.u8() if reader.remaining() else 0
            change = tokens.ENV_COMMIT_TRANSACTION if kind == "commit" else tokens.ENV_ROLLBACK_TRANSACTION
            body = tokens.envchange_bytes(change, b"", descriptor)
            if flags & 1:  # begin the next transaction at once
                body += tokens.envchange_bytes(tokens.ENV_BEGIN_TRANSACTION, descriptor, b"")
        self.stream.send(TABULAR_RESULT, body + tokens.done())

    def _rpc(self, payload: bytes) -> None:
        try:
            calls = parse_rpc(payload)
        except SqlServerError as fault:
            self.stream.send(TABULAR_RESULT, tokens.error(fault) + tokens.done(tokens.DONE_ERROR))
            return
        for call in calls:
            if self._cancelled_while_delayed(call.name, self._text(call, 0)):
                continue
            name = call.name.split(".")[-1].strip("[]").lower()
            handler = {"sp_executesql": self._execute_sql, "sp_prepare": self._prepare,
                       "sp_prepexec": self._prepare_execute, "sp_execute": self._execute_prepared,
                       "sp_unprepare": self._unprepare, "sp_pkeys": self._primary_keys}.get(name, self._procedure)
            handler(call)

    def _log_rpc(self, procedure: str, sql: str, parameters: list[dict]) -> None:
        self.server.log.write({"session": self.number, "event": "rpc", "sql": sql, "proc": procedure,
                               "params": parameters})

    def _run_parameterised(self, call: RpcCall, sql: str, declaration_text: str,
                           values: list[RpcParameter], first_value: int, extra_outputs: bytes = b"") -> None:
        """sp_executesql and its prepared forms: bind the values to the declared names, run, answer."""
        try:
            declarations = parse_declarations(declaration_text)
            if len(values) < len(declarations):
                raise SqlServerError(
                    8178, f"The parameterized query '({declaration_text[:50]}' expects the parameter "
                          f"'{declarations[len(values)][0]}', which was not supplied.")
            bound = {name: to_typed(sql_type, parameter.value)
                     for (name, sql_type, _), parameter in zip(declarations, values)}
        except SqlServerError as fault:
            self._log_rpc(call.name, sql, [])
            self._fail(fault, call.name, sql)
            return
        self._log_rpc(call.name, sql, [_logged_parameter(name, sql_type, bound[name], output)
                                       for name, sql_type, output in declarations])
        body, status, count = self._statements(sql, bound, in_procedure=True)
        body += tokens.returnstatus(0) + extra_outputs
        for position, ((name, sql_type, output), parameter) in enumerate(zip(declarations, values)):
            if output:
                value = cut_to_type(parameter.wire.sql_type, bound[name])
                body += tokens.returnvalue(first_value + position, name, parameter.wire, value)
        self._reply(body + tokens.done(status, count, tokens.DONEPROC), call.name, sql)

    @staticmethod
    def _text(call: RpcCall, index: int) -> str:
        if index >= len(call.parameters):
            return ""
        value = call.parameters[index].value
        return value if isinstance(value, str) else ""

    def _execute_sql(self, call: RpcCall) -> None:
        self._run_parameterised(call, self._text(call, 0), self._text(call, 1), call.parameters[2:], 2)

    def _handle_value(self, handle: int) -> bytes:
        return tokens.returnvalue(0, "@handle", wire_type(HANDLE_TYPE), handle)

    def _new_handle(self, sql: str, declarations: str) -> int:
        handle = self.next_handle
        self.next_handle += 1
        self.prepared[handle] = Prepared(sql, declarations)
        return handle

    def _prepare(self, call: RpcCall) -> None:
        """sp_prepare: remembers the statement and describes the columns it would return."""
        declarations, sql = self._text(call, 1), self._text(call, 2)
        self._log_rpc(call.name, sql, [])
        body = b""
        try:
            statements = split_statements(tokenize(sql))
            plan = Translator(self.database, self.context.database).translate(statements[0])
            if plan.kind == "select":
                names = {name: None for name, _, _ in parse_declarations(declarations)}
                result = self.database.execute(plan, names, self.context)
                body = tokens.colmetadata(result.columns)
        except SqlServerError as fault:
            self._fail(fault, call.name, sql)
            return
        handle = self._new_handle(sql, declarations)
        self._reply(body + tokens.returnstatus(0) + self._handle_value(handle) + tokens.done(0, 0, tokens.DONEPROC),
                    call.name, sql)

    def _prepare_execute(self, call: RpcCall) -> None:
        declarations, sql = self._text(call, 1), self._text(call, 2)
        handle = self._new_handle(sql, declarations)
        self._run_parameterised(call, sql, declarations, call.parameters[3:], 3, self._handle_value(handle))

    def _execute_prepared(self, call: RpcCall) -> None:
        handle = call.parameters[0].value if call.parameters else None
        prepared = self.prepared.get(handle) if isinstance(handle, int) else None
        if prepared is None:
            fault = SqlServerError(8179, f"Could not find prepared statement with handle {handle}.")
            self._log_rpc(call.name, "", [])
            self._fail(fault, call.name)
            return
        self._run_parameterised(call, prepared.sql, prepared.declarations, call.parameters[1:], 1)

    def _unprepare(self, call: RpcCall) -> None:
        handle = call.parameters[0].value if call.parameters else None
        self._log_rpc(call.name, "", [])
        self.prepared.pop(handle, None)
        self._reply(tokens.returnstatus(0) + tokens.done(0, 0, tokens.DONEPROC), call.name)

    def _primary_keys(self, call: RpcCall) -> None:
        """sp_pkeys, the catalogue procedure behind ODBC's SQLPrimaryKeys."""
        named = {p.name.lower(): p.value for p in call.parameters}
        self._log_rpc(call.name, "", [_logged_parameter(p.name, p.wire.sql_type, p.value, p.output)
                                      for p in call.parameters])
        database = self.database.database_name(named.get("@table_qualifier") or self.context.database)
        table = named.get("@table_name") or ""
        owner = named.get("@table_owner") or "dbo"
        key = self.database.primary_key(TableRef(database, table, table)) if database and owner == "dbo" else []
        name_type = SqlType("NVARCHAR", 128)
        columns = [tokens.Column(n, wire_type(t)) for n, t in (
            ("TABLE_QUALIFIER", name_type), ("TABLE_OWNER", name_type), ("TABLE_NAME", name_type),
            ("COLUMN_NAME", name_type), ("KEY_SEQ", SqlType("SMALLINT")), ("PK_NAME", name_type))]
        rows = [(database, "dbo", table, column, position, f"PK_{table}") for position, column in enumerate(key, 1)]
        body = (tokens.colmetadata(columns) + b"".join(tokens.row(columns, r) for r in rows)
                + tokens.done(tokens.DONE_COUNT | tokens.DONE_MORE, len(rows), tokens.DONEINPROC, tokens.CMD_SELECT)
                + tokens.returnstatus(0) + tokens.done(0, 0, tokens.DONEPROC))
        self._reply(body, call.name)

    def _procedure(self, call: RpcCall) -> None:
        """A call of one of the site's procedures: return status 0, then the output parameters in order."""
        try:
            parts, _ = read_name(tokenize(call.name), 0)
        except SqlServerError:
            parts = [call.name]
        arguments = [ProcedureArgument(p.name, p.wire, p.value, p.output) for p in call.parameters]
        self._log_rpc(call.name, "", [
            _logged_parameter(p.name or self.database.routine_parameter_name(parts, i), p.wire.sql_type, p.value,
                              p.output) for i, p in enumerate(call.parameters)])
        try:
            values = self.database.call_procedure(parts, arguments)
        except SqlServerError as fault:
            self._fail(fault, call.name, procedure=parts[-1])
            return
        body = tokens.returnstatus(0)
        for ordinal, (argument, value) in enumerate(zip(arguments, values)):
            if argument.output:
                name = argument.name or self.database.routine_parameter_name(parts, ordinal)
                body += tokens.returnvalue(ordinal, name, argument.wire, cut_to_type(argument.wire.sql_type, value))
        self._reply(body + tokens.done(0, 0, tokens.DONEPROC), call.name)
