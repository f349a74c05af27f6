#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <vector>

// A bare ODBC client for testing the site server through the real driver
// manager and FreeTDS driver, with no layer of the product in between.

struct TOdbcError {
    QString State;
    SQLINTEGER Native = 0;
    QString Message;
};

using TOdbcValue = std::optional<QString>; // nullopt: SQL NULL
using TOdbcRow = std::vector<TOdbcValue>;

std::vector<TOdbcError> OdbcErrors(SQLSMALLINT AHandleType, SQLHANDLE AHandle);
// All diagnostics as one line, for failure messages.
QString OdbcErrorText(const std::vector<TOdbcError>& AErrors);
bool Succeeded(SQLRETURN AResult);

class TOdbcConnection {
public:
    TOdbcConnection();
    ~TOdbcConnection();
    TOdbcConnection(const TOdbcConnection&) = delete;
    TOdbcConnection& operator=(const TOdbcConnection&) = delete;

    SQLRETURN Connect(const QString& AConnectString);
    void Disconnect();
    SQLHDBC Handle() const { return FConnection; }
    std::vector<TOdbcError> Errors() const { return OdbcErrors(SQL_HANDLE_DBC, FConnection); }

private:
    SQLHENV FEnvironment = SQL_NULL_HENV;
    SQLHDBC FConnection = SQL_NULL_HDBC;
    bool FConnected = false;
};

class TOdbcStatement {
public:
    explicit TOdbcStatement(TOdbcConnection& AConnection);
    ~TOdbcStatement();
    TOdbcStatement(const TOdbcStatement&) = delete;
    TOdbcStatement& operator=(const TOdbcStatement&) = delete;

    SQLHSTMT Handle() const { return FStatement; }
    std::vector<TOdbcError> Errors() const { return OdbcErrors(SQL_HANDLE_STMT, FStatement); }
    // The failure description of the last call, or "" when there is none.
    QString ErrorText() const { return OdbcErrorText(Errors()); }

    // Parameters, numbered from 1; their buffers live as long as the statement.
    void BindText(int ANumber, const QString& AValue, SQLULEN AColumnSize = 0,
                  SQLSMALLINT ASqlType = SQL_WVARCHAR);
    void BindNarrowText(int ANumber, const QByteArray& AValue);
    void BindInteger(int ANumber, SQLINTEGER AValue);
    void BindBit(int ANumber, bool AValue);
    void BindTimestamp(int ANumber, const SQL_TIMESTAMP_STRUCT& AValue);
    void BindNull(int ANumber, SQLSMALLINT ASqlType);
    // A text output (or input-output with AInitial) of up to ACapacity characters.
    void BindTextOutput(int ANumber, SQLSMALLINT ASqlType, SQLULEN AColumnSize,
                        std::size_t ACapacity, const QString& AInitial = QString());
    // The value of a bound text output after the call; the indicator tells its full length in
    // bytes.
    TOdbcValue OutputText(int ANumber) const;
    SQLLEN OutputIndicator(int ANumber) const;

    SQLRETURN ExecDirect(const QString& ASql);
    SQLRETURN Fetch() { return SQLFetch(FStatement); }
    SQLRETURN MoreResults() { return SQLMoreResults(FStatement); }
    SQLRETURN Close() { return SQLFreeStmt(FStatement, SQL_CLOSE); }
    // The column's whole value as text, read with SQLGetData.
    TOdbcValue Text(int AColumn);
    // The remaining rows of the current result, every column as text.
    std::vector<TOdbcRow> Rows();
    int ColumnCount();
    // Loops SQLMoreResults until no result is left; the last return code.
    SQLRETURN Drain();

private:
    struct TBuffer {
        std::vector<char> Bytes;
        SQLLEN Indicator = 0;
    };
    TBuffer& NewBuffer(int ANumber, std::size_t ASize);

    SQLHSTMT FStatement = SQL_NULL_HSTMT;
    std::deque<std::pair<int, TBuffer>> FBuffers;
};
