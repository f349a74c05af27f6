/*
 * Implements the thin ODBC wrapper used by the site tests. TOdbcConnection owns an environment
 * handle and a connection handle, and TOdbcStatement owns a statement handle on that connection
 * plus the parameter buffers the driver reads at execution. Text goes to and from the driver as
 * UTF-16 through the wide API calls, converted to and from QString by the two local helpers.
 * OdbcErrors turns the diagnostics on either handle into TOdbcError lists. Parameters must be
 * bound before ExecDirect, and a procedure's results must be drained before its outputs are read.
 */
#include "tests/site/OdbcClient.h"

#include <QStringList>
#include <clocale>
#include <cstring>

namespace {
std::u16string Utf16(const QString& AText) {
    // Copies the QString's UTF-16 code units as they are; the size counts no terminator.
    return std::u16string(reinterpret_cast<const char16_t*>(AText.utf16()), AText.size());
}

QString FromUtf16(const SQLWCHAR* AText, std::size_t AUnits) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(AText),
                              static_cast<qsizetype>(AUnits));
}
} // namespace

bool Succeeded(SQLRETURN AResult) {
    return AResult == SQL_SUCCESS || AResult == SQL_SUCCESS_WITH_INFO;
}

std::vector<TOdbcError> OdbcErrors(SQLSMALLINT AHandleType, SQLHANDLE AHandle) {
    std::vector<TOdbcError> errors;
    // Records are numbered from 1, and the loop ends at the first record SQLGetDiagRecW does not
    // answer, which is SQL_NO_DATA past the last one.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetDiagRecW(AHandleType, AHandle, record, state, &native, message, 2048,
                                      &length)))
            break;
        errors.push_back(
            {FromUtf16(state, 5), native, FromUtf16(message, std::min<SQLSMALLINT>(length, 2047))});
    }
    return errors;
}

QString OdbcErrorText(const std::vector<TOdbcError>& AErrors) {
    QStringList parts;
    for (const TOdbcError& error : AErrors)
        parts << QStringLiteral("%1 (%2) %3").arg(error.State).arg(error.Native).arg(error.Message);
    return parts.join(QStringLiteral("; "));
}

TOdbcConnection::TOdbcConnection() {
    // The driver's narrow conversions follow the C locale's character set.
    std::setlocale(LC_ALL, "");
    // The ODBC version must be set on the environment before a connection handle can be allocated
    // from it.
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnvironment);
    SQLSetEnvAttr(FEnvironment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);
    SQLAllocHandle(SQL_HANDLE_DBC, FEnvironment, &FConnection);
}

TOdbcConnection::~TOdbcConnection() {
    // Disconnects before freeing the connection handle, and frees the connection before the
    // environment that owns it.
    Disconnect();
    SQLFreeHandle(SQL_HANDLE_DBC, FConnection);
    SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment);
}

SQLRETURN TOdbcConnection::Connect(const QString& AConnectString) {
    std::u16string text = Utf16(AConnectString);
    SQLRETURN result = SQLDriverConnectW(
        FConnection, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
        static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // Either success code counts as connected, which tells Disconnect whether SQLDisconnect is
    // needed.
    FConnected = Succeeded(result);
    return result;
}

void TOdbcConnection::Disconnect() {
    if (FConnected)
        SQLDisconnect(FConnection);
    FConnected = false;
}

TOdbcStatement::TOdbcStatement(TOdbcConnection& AConnection) {
    // The statement is allocated on the connection's handle, so the connection must outlive it.
    SQLAllocHandle(SQL_HANDLE_STMT, AConnection.Handle(), &FStatement);
}

TOdbcStatement::~TOdbcStatement() {
    SQLFreeHandle(SQL_HANDLE_STMT, FStatement);
}

TOdbcStatement::TBuffer& TOdbcStatement::NewBuffer(int ANumber, std::size_t ASize) {
    // FBuffers is a deque, so appending never moves earlier buffers, and the pointers already
    // passed to SQLBindParameter stay valid until the statement is destroyed. Binding the same
    // number again adds a second buffer, and lookups by number find the first one.
    FBuffers.emplace_back(ANumber, TBuffer{std::vector<char>(ASize), 0});
    return FBuffers.back().second;
}

void TOdbcStatement::BindText(int ANumber, const QString& AValue, SQLULEN AColumnSize,
                              SQLSMALLINT ASqlType) {
    const std::u16string text = Utf16(AValue);
    // One extra unit holds a terminating zero, which the zero-filled vector already provides;
    // "abc", for example, takes 8 bytes with an indicator of 6.
    TBuffer& buffer = NewBuffer(ANumber, (text.size() + 1) * sizeof(char16_t));
    std::memcpy(buffer.Bytes.data(), text.data(), text.size() * sizeof(char16_t));
    buffer.Indicator = static_cast<SQLLEN>(text.size() * sizeof(char16_t));
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_WCHAR, ASqlType, AColumnSize, 0,
                     buffer.Bytes.data(), static_cast<SQLLEN>(buffer.Bytes.size()),
                     &buffer.Indicator);
}

void TOdbcStatement::BindNarrowText(int ANumber, const QByteArray& AValue) {
    TBuffer& buffer = NewBuffer(ANumber, AValue.size() + 1);
    std::memcpy(buffer.Bytes.data(), AValue.constData(), AValue.size());
    buffer.Indicator = AValue.size();
    // The column size is at least 1, so an empty value binds as a one-character VARCHAR of length
    // 0.
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                     std::max<qsizetype>(1, AValue.size()), 0, buffer.Bytes.data(),
                     static_cast<SQLLEN>(buffer.Bytes.size()), &buffer.Indicator);
}

void TOdbcStatement::BindInteger(int ANumber, SQLINTEGER AValue) {
    TBuffer& buffer = NewBuffer(ANumber, sizeof AValue);
    std::memcpy(buffer.Bytes.data(), &AValue, sizeof AValue);
    // For a fixed-size C type the buffer length is ignored, and the indicator stays 0, which is
    // not SQL_NULL_DATA, so the value is sent.
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                     buffer.Bytes.data(), 0, &buffer.Indicator);
}

void TOdbcStatement::BindBit(int ANumber, bool AValue) {
    TBuffer& buffer = NewBuffer(ANumber, 1);
    buffer.Bytes[0] = AValue ? 1 : 0;
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0,
                     buffer.Bytes.data(), 0, &buffer.Indicator);
}

void TOdbcStatement::BindTimestamp(int ANumber, const SQL_TIMESTAMP_STRUCT& AValue) {
    TBuffer& buffer = NewBuffer(ANumber, sizeof AValue);
    std::memcpy(buffer.Bytes.data(), &AValue, sizeof AValue);
    buffer.Indicator = sizeof AValue;
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                     23, 3, buffer.Bytes.data(), sizeof AValue, &buffer.Indicator);
}

void TOdbcStatement::BindNull(int ANumber, SQLSMALLINT ASqlType) {
    TBuffer& buffer = NewBuffer(ANumber, 2);
    // The indicator alone marks the value as NULL; the two buffer bytes stay zero.
    buffer.Indicator = SQL_NULL_DATA;
    SQLBindParameter(FStatement, ANumber, SQL_PARAM_INPUT, SQL_C_WCHAR, ASqlType, 1, 0,
                     buffer.Bytes.data(), 2, &buffer.Indicator);
}

void TOdbcStatement::BindTextOutput(int ANumber, SQLSMALLINT ASqlType, SQLULEN AColumnSize,
                                    std::size_t ACapacity, const QString& AInitial) {
    const std::u16string initial = Utf16(AInitial);
    TBuffer& buffer = NewBuffer(ANumber, (ACapacity + 1) * sizeof(char16_t));
    std::memcpy(buffer.Bytes.data(), initial.data(), initial.size() * sizeof(char16_t));
    // A null AInitial makes a pure output parameter that starts as NULL, while any non-null one,
    // even an empty string, is also sent in. AInitial must fit within ACapacity units.
    buffer.Indicator =
        AInitial.isNull() ? SQL_NULL_DATA : static_cast<SQLLEN>(initial.size() * sizeof(char16_t));
    SQLBindParameter(FStatement, ANumber,
                     AInitial.isNull() ? SQL_PARAM_OUTPUT : SQL_PARAM_INPUT_OUTPUT, SQL_C_WCHAR,
                     ASqlType, AColumnSize, 0, buffer.Bytes.data(),
                     static_cast<SQLLEN>(buffer.Bytes.size()), &buffer.Indicator);
}

TOdbcValue TOdbcStatement::OutputText(int ANumber) const {
    for (const auto& [number, buffer] : FBuffers) {
        if (number != ANumber)
            continue;
        if (buffer.Indicator == SQL_NULL_DATA)
            return std::nullopt;
        // The indicator gives the full length the server returned, which may exceed the buffer, so
        // the units are clamped to the room. With capacity 1024 and a 2000-unit answer, for
        // example, the indicator is 4000 bytes but only 1024 units are returned.
        const std::size_t room = buffer.Bytes.size() / sizeof(char16_t) - 1;
        const std::size_t units = std::min<std::size_t>(buffer.Indicator / sizeof(char16_t), room);
        return FromUtf16(reinterpret_cast<const SQLWCHAR*>(buffer.Bytes.data()), units);
    }
    // A number that was never bound also reads as NULL.
    return std::nullopt;
}

SQLLEN TOdbcStatement::OutputIndicator(int ANumber) const {
    for (const auto& [number, buffer] : FBuffers)
        if (number == ANumber)
            return buffer.Indicator;
    // 0 for a number that was never bound.
    return 0;
}

SQLRETURN TOdbcStatement::ExecDirect(const QString& ASql) {
    std::u16string text = Utf16(ASql);
    return SQLExecDirectW(FStatement, reinterpret_cast<SQLWCHAR*>(text.data()),
                          static_cast<SQLINTEGER>(text.size()));
}

TOdbcValue TOdbcStatement::Text(int AColumn) {
    QString value;
    // Each call reads up to 32768 units, and the last of them is taken by the terminator.
    std::vector<SQLWCHAR> chunk(32768);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result =
            SQLGetData(FStatement, AColumn, SQL_C_WCHAR, chunk.data(),
                       static_cast<SQLLEN>(chunk.size() * sizeof(SQLWCHAR)), &indicator);
        // SQL_NO_DATA means the previous piece was the last one, or the column had already been
        // read.
        if (result == SQL_NO_DATA)
            break;
        if (!Succeeded(result))
            return QStringLiteral("<SQLGetData failed: %1>").arg(ErrorText());
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const std::size_t room = chunk.size() - 1;
        // When the driver cannot tell the remaining length, the chunk is full; otherwise the count
        // is the smaller of what is left and the room. A 70003-unit value, for example, arrives as
        // 32767, 32767 and 4469 units.
        const std::size_t units = indicator == SQL_NO_TOTAL
                                      ? room
                                      : std::min<std::size_t>(indicator / sizeof(SQLWCHAR), room);
        value += FromUtf16(chunk.data(), units);
        // SQL_SUCCESS_WITH_INFO means this piece was truncated and more follow.
        if (result == SQL_SUCCESS)
            break;
    }
    return value;
}

int TOdbcStatement::ColumnCount() {
    SQLSMALLINT count = 0;
    SQLNumResultCols(FStatement, &count);
    // The result is 0 when there is no result set or the call fails, since count starts at 0.
    return count;
}

std::vector<TOdbcRow> TOdbcStatement::Rows() {
    std::vector<TOdbcRow> rows;
    const int columns = ColumnCount();
    // Stops at SQL_NO_DATA or at any error, returning the rows fetched so far.
    while (Succeeded(Fetch())) {
        TOdbcRow row;
        // Columns are read in ascending order, the order SQLGetData always allows.
        for (int column = 1; column <= columns; ++column)
            row.push_back(Text(column));
        rows.push_back(row);
    }
    return rows;
}

SQLRETURN TOdbcStatement::Drain() {
    SQLRETURN result = SQL_SUCCESS;
    // Starting from success makes the first MoreResults always run; the loop ends on SQL_NO_DATA
    // or an error.
    while (Succeeded(result))
        result = MoreResults();
    return result;
}
