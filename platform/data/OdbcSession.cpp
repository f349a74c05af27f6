#include "platform/data/OdbcSession.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/OdbcDiagnostics.h"
#include "platform/data/OdbcHandle.h"
#include "platform/data/OdbcParameterBinding.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace {

// SQL Server's TIME and DATETIMEOFFSET, which the ODBC headers do not name.
constexpr SQLSMALLINT SqlSsTime2 = -154;
constexpr SQLSMALLINT SqlSsTimestampOffset = -155;

const QString CancelledText = QStringLiteral("The statement was cancelled.");

const SQLWCHAR* Wide(const QString& AText) {
    return reinterpret_cast<const SQLWCHAR*>(AText.utf16());
}

TOdbcColumn DescribeColumn(SQLHSTMT AStatement, SQLUSMALLINT ANumber) {
    char16_t name[256] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!Succeeded(SQLDescribeColW(AStatement, ANumber, reinterpret_cast<SQLWCHAR*>(name), 256,
                                   &nameLength, &sqlType, &size, &digits, &nullable)))
        RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
    TOdbcColumn column;
    column.Name = QString::fromUtf16(name, qMin<qsizetype>(nameLength, 255));
    column.Size = size > 0 && size < 0x40000000 ? int(size) : 0;
    switch (sqlType) {
    case SQL_BIT:
        column.DataType = TFieldType::ftBoolean;
        break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        column.DataType = TFieldType::ftSmallint;
        break;
    case SQL_INTEGER:
        column.DataType = TFieldType::ftInteger;
        break;
    case SQL_BIGINT:
        column.DataType = TFieldType::ftLargeint;
        break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        column.DataType = TFieldType::ftFloat;
        break;
    case SQL_TYPE_DATE:
        column.DataType = TFieldType::ftDate;
        break;
    case SQL_TYPE_TIME:
    case SqlSsTime2:
        column.DataType = TFieldType::ftTime;
        break;
    case SQL_TYPE_TIMESTAMP:
    case SqlSsTimestampOffset:
        column.DataType = TFieldType::ftDateTime;
        break;
    case SQL_LONGVARCHAR:
        column.DataType = TFieldType::ftMemo;
        column.VarLengthText = true;
        break;
    case SQL_WLONGVARCHAR:
        column.DataType = TFieldType::ftWideMemo;
        column.VarLengthText = true;
        break;
    case SQL_VARCHAR:
        column.DataType = TFieldType::ftString;
        column.VarLengthText = true;
        break;
    case SQL_WVARCHAR:
        column.DataType = TFieldType::ftWideString;
        column.VarLengthText = true;
        break;
    case SQL_WCHAR:
        column.DataType = TFieldType::ftWideString;
        break;
    default: // CHAR, and what has no closer kind (decimals, binary, GUIDs) reads as text
        column.DataType = TFieldType::ftString;
        break;
    }
    if (sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR)
        column.Size = 0;
    return column;
}

// Reads a fixed-size value of the C type ACType; nullopt for null.
template <class T>
std::optional<T> GetScalar(SQLHSTMT AStatement, SQLUSMALLINT ANumber, SQLSMALLINT ACType) {
    T value{};
    SQLLEN indicator = 0;
    if (!Succeeded(SQLGetData(AStatement, ANumber, ACType, &value, sizeof(value), &indicator)))
        RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

// Whether a read of a text into a buffer of ABufferBytes left none of it
// behind. A warning alone does not say so: only the length does.
bool ReadWhole(SQLRETURN AResult, SQLLEN AIndicator, SQLLEN ABufferBytes) {
    return AResult == SQL_SUCCESS ||
           (AIndicator != SQL_NO_TOTAL && AIndicator >= 0 && AIndicator < ABufferBytes - 1);
}

// A text column of any length: a small first read, then the rest at once
// when the driver tells the length, or piece by piece when it does not.
Variant GetText(SQLHSTMT AStatement, SQLUSMALLINT ANumber) {
    constexpr qsizetype chunkChars = 2048;
    char16_t chunk[chunkChars];
    SQLLEN indicator = 0;
    SQLRETURN result =
        SQLGetData(AStatement, ANumber, SQL_C_WCHAR, chunk, sizeof(chunk), &indicator);
    if (!Succeeded(result))
        RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
    if (indicator == SQL_NULL_DATA)
        return Variant::Null();
    if (ReadWhole(result, indicator, sizeof(chunk)))
        return QString::fromUtf16(chunk, indicator / 2);

    QString text;
    text.append(reinterpret_cast<const QChar*>(chunk), chunkChars - 1);
    if (indicator != SQL_NO_TOTAL && indicator / 2 > chunkChars - 1) {
        const qsizetype total = indicator / 2;
        text.resize(total + 1);
        SQLLEN restIndicator = 0;
        result = SQLGetData(AStatement, ANumber, SQL_C_WCHAR, text.data() + (chunkChars - 1),
                            SQLLEN((total - chunkChars + 2) * 2), &restIndicator);
        if (!Succeeded(result))
            RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
        text.resize(total);
        if (result == SQL_SUCCESS)
            return text;
    }
    // The length was unknown, or more arrived than announced.
    for (;;) {
        result = SQLGetData(AStatement, ANumber, SQL_C_WCHAR, chunk, sizeof(chunk), &indicator);
        if (result == SQL_NO_DATA)
            return text;
        if (!Succeeded(result))
            RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
        if (ReadWhole(result, indicator, sizeof(chunk))) {
            text.append(reinterpret_cast<const QChar*>(chunk), indicator / 2);
            return text;
        }
        text.append(reinterpret_cast<const QChar*>(chunk), chunkChars - 1);
    }
}

Variant GetValue(SQLHSTMT AStatement, SQLUSMALLINT ANumber, TFieldType AType) {
    const auto orNull = [](const auto& AValue, auto AMake) -> Variant {
        return AValue ? AMake(*AValue) : Variant::Null();
    };
    switch (AType) {
    case TFieldType::ftBoolean:
        return orNull(GetScalar<unsigned char>(AStatement, ANumber, SQL_C_BIT),
                      [](unsigned char AV) { return Variant(AV != 0); });
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return orNull(GetScalar<SQLINTEGER>(AStatement, ANumber, SQL_C_SLONG),
                      [](SQLINTEGER AV) { return Variant(int(AV)); });
    case TFieldType::ftLargeint:
        return orNull(GetScalar<SQLBIGINT>(AStatement, ANumber, SQL_C_SBIGINT),
                      [](SQLBIGINT AV) { return Variant(qint64(AV)); });
    case TFieldType::ftFloat:
        return orNull(GetScalar<double>(AStatement, ANumber, SQL_C_DOUBLE),
                      [](double AV) { return Variant(AV); });
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return orNull(GetScalar<SQL_TIMESTAMP_STRUCT>(AStatement, ANumber, SQL_C_TYPE_TIMESTAMP),
                      [](const SQL_TIMESTAMP_STRUCT& AV) { return Variant(FromTimestamp(AV)); });
    default:
        return GetText(AStatement, ANumber);
    }
}

TOdbcResultSet FetchResultSet(SQLHSTMT AStatement, SQLSMALLINT AColumnCount) {
    TOdbcResultSet result;
    for (SQLSMALLINT i = 1; i <= AColumnCount; ++i)
        result.Columns.push_back(DescribeColumn(AStatement, SQLUSMALLINT(i)));
    for (;;) {
        const SQLRETURN fetched = SQLFetch(AStatement);
        if (fetched == SQL_NO_DATA)
            return result;
        if (!Succeeded(fetched))
            RaiseDiagnostics(SQL_HANDLE_STMT, AStatement);
        TOdbcRow row;
        row.reserve(result.Columns.size());
        for (size_t i = 0; i < result.Columns.size(); ++i)
            row.push_back(GetValue(AStatement, SQLUSMALLINT(i + 1), result.Columns[i].DataType));
        result.Rows.push_back(std::move(row));
    }
}

// True when the driver has found the link to the server broken (the server
// went away or cut an answer short).
bool LinkIsDead(SQLHDBC AConnection) {
    SQLUINTEGER dead = SQL_CD_FALSE;
    return Succeeded(SQLGetConnectAttr(AConnection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

} // namespace

// The statement running now, for Cancel from another thread, and whether a
// cancel was asked for.
struct TOdbcSession::TImpl {
    std::unique_ptr<TOdbcHandle> Connection; // set while connected
    quint64 SessionNumber = 0;
    std::mutex RunningLock;
    SQLHSTMT Running = SQL_NULL_HSTMT;
    std::atomic<bool> Cancelled = false;
};

namespace {

// Makes a statement the one Cancel stops, from before it is run until its
// handle is freed.
class TRunningStatement {
public:
    TRunningStatement(std::mutex& ALock, SQLHSTMT& ARunning, SQLHSTMT AStatement)
        : FLock(ALock), FRunning(ARunning) {
        const std::lock_guard lock(FLock);
        FRunning = AStatement;
    }
    ~TRunningStatement() {
        const std::lock_guard lock(FLock);
        FRunning = SQL_NULL_HSTMT;
    }
    TRunningStatement(const TRunningStatement&) = delete;
    TRunningStatement& operator=(const TRunningStatement&) = delete;

private:
    std::mutex& FLock;
    SQLHSTMT& FRunning;
};

TOdbcExecution ExecuteOn(SQLHDBC AConnection, const QString& AStatement,
                         std::vector<TOdbcParameter>& AParams, std::mutex& ARunningLock,
                         SQLHSTMT& ARunning) {
    // The buffers outlive the statement: the driver may write output values
    // into them until the statement is freed, also when an error ends the
    // reading early.
    std::vector<std::unique_ptr<TParameterBinding>> bindings;
    TOdbcHandle statement(SQL_HANDLE_STMT, AConnection);
    const SQLHSTMT handle = statement.Get();
    const TRunningStatement running(ARunningLock, ARunning, handle);

    bindings.reserve(AParams.size());
    for (const TOdbcParameter& parameter : AParams) {
        bindings.push_back(std::make_unique<TParameterBinding>(parameter));
        bindings.back()->Bind(handle, SQLUSMALLINT(bindings.size()));
    }

    TOdbcExecution execution;
    SQLRETURN result = SQLExecDirectW(handle, const_cast<SQLWCHAR*>(Wide(AStatement)), SQL_NTS);
    // No row count in the reply (DDL, SET, procedure calls) reads as no data.
    if (result == SQL_NO_DATA)
        result = SQL_SUCCESS;
    bool readRows = false;
    while (result != SQL_NO_DATA) {
        if (!Succeeded(result))
            RaiseDiagnostics(SQL_HANDLE_STMT, handle);
        SQLSMALLINT columns = 0;
        if (!Succeeded(SQLNumResultCols(handle, &columns)))
            RaiseDiagnostics(SQL_HANDLE_STMT, handle);
        if (columns > 0 && !readRows) {
            execution.Result = FetchResultSet(handle, columns);
            readRows = true;
        } else if (columns == 0) {
            SQLLEN count = -1;
            if (Succeeded(SQLRowCount(handle, &count)) && count >= 0)
                execution.RowsAffected = qMax<qint64>(execution.RowsAffected, 0) + count;
        }
        // Moves past the rest of any result set not read.
        result = SQLMoreResults(handle);
    }
    // Output parameters are filled only once every result has been consumed.
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i]->IsOutput())
            AParams[i].Value = bindings[i]->TakeOutputValue();
    return execution;
}

} // namespace

TOdbcSession::TOdbcSession() : FImpl(std::make_unique<TImpl>()) {}

TOdbcSession::~TOdbcSession() {
    Disconnect();
}

void TOdbcSession::Connect(const QString& AConnectString, const QString& AServer,
                           int ALoginTimeout) {
    Disconnect();
    auto connection = std::make_unique<TOdbcHandle>(SQL_HANDLE_DBC, OdbcEnvironment());
    SQLSetConnectAttr(connection->Get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(ALoginTimeout, 0))), 0);
    const SQLRETURN result =
        SQLDriverConnectW(connection->Get(), nullptr, const_cast<SQLWCHAR*>(Wide(AConnectString)),
                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(result)) {
        const QString reason =
            DiagnosticsMessage(ReadDiagnostics(SQL_HANDLE_DBC, connection->Get()));
        throw EDatabaseError(
            QStringLiteral("Cannot connect to server %1:\n%2").arg(AServer, reason));
    }
    FImpl->Connection = std::move(connection);
    ++FImpl->SessionNumber;
}

void TOdbcSession::Disconnect() {
    if (!FImpl->Connection)
        return;
    SQLDisconnect(FImpl->Connection->Get());
    FImpl->Connection.reset();
}

bool TOdbcSession::Connected() const {
    return FImpl->Connection != nullptr;
}

quint64 TOdbcSession::SessionNumber() const {
    return FImpl->SessionNumber;
}

TOdbcExecution TOdbcSession::Execute(const QString& AStatement) {
    std::vector<TOdbcParameter> none;
    return Execute(AStatement, none);
}

TOdbcExecution TOdbcSession::Execute(const QString& AStatement,
                                     std::vector<TOdbcParameter>& AParams) {
    if (!FImpl->Connection)
        throw EDatabaseError(QStringLiteral("The database session is not connected"));
    if (FImpl->Cancelled)
        throw EOperationCancelled(CancelledText);
    try {
        return ExecuteOn(FImpl->Connection->Get(), AStatement, AParams, FImpl->RunningLock,
                         FImpl->Running);
    } catch (const EDatabaseError& error) {
        // A session whose link to the server broke stays broken: it is closed
        // here, so that the next use connects again instead of failing for
        // good. The driver knows only once the failed statement is freed.
        if (LinkIsDead(FImpl->Connection->Get())) {
            Disconnect();
            throw EConnectionLost(error.Message());
        }
        if (FImpl->Cancelled)
            throw EOperationCancelled(CancelledText);
        throw;
    }
}

TOdbcServerInfo TOdbcSession::ServerInfo() const {
    if (!FImpl->Connection)
        throw EDatabaseError(QStringLiteral("The database session is not connected"));
    const auto info = [this](SQLUSMALLINT AType) {
        char16_t text[256] = {};
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetInfoW(FImpl->Connection->Get(), AType, text, sizeof(text), &length)))
            return QString();
        return QString::fromUtf16(text, qMin<qsizetype>(length / 2, 255));
    };
    return {info(SQL_SERVER_NAME),   info(SQL_DBMS_NAME),   info(SQL_DBMS_VER),
            info(SQL_DATABASE_NAME), info(SQL_DRIVER_NAME), info(SQL_DRIVER_VER)};
}

QString OdbcDriverManagerVersion() {
    // The driver manager answers this one itself, on a handle not yet connected.
    const TOdbcHandle connection(SQL_HANDLE_DBC, OdbcEnvironment());
    char16_t text[64] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetInfoW(connection.Get(), SQL_DM_VER, text, sizeof(text), &length)))
        return {};
    return QString::fromUtf16(text, qMin<qsizetype>(length / 2, 63));
}

void TOdbcSession::Cancel() {
    FImpl->Cancelled = true;
    const std::lock_guard lock(FImpl->RunningLock);
    if (FImpl->Running != SQL_NULL_HSTMT)
        SQLCancel(FImpl->Running);
}

void TOdbcSession::AllowStatements() {
    FImpl->Cancelled = false;
}
