#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/data/Variant.h"

#include <QString>
#include <memory>
#include <vector>

// A column of a result set as the driver describes it.
struct TOdbcColumn {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;               // characters of a text column, 0 for (MAX)
    bool VarLengthText = false; // VARCHAR, NVARCHAR and their (MAX) forms
};

// The rows of a result set, each a value per column, as fetched: kept in
// this form so that a dataset can change them in place.
using TOdbcRow = std::vector<Variant>;

struct TOdbcResultSet {
    std::vector<TOdbcColumn> Columns; // empty: the statement returned no rows
    std::vector<TOdbcRow> Rows;
};

// A parameter marker's binding. Output values arrive in Value.
struct TOdbcParameter {
    QString Name; // for messages
    TParamType Direction = TParamType::ptInput;
    TFieldType DataType = TFieldType::ftUnknown; // ftUnknown: from the value
    int Size = 0;                                // characters a text output may hold; 0: any length
    Variant Value;
};

// What the driver learnt of the server at the login.
struct TOdbcServerInfo {
    QString ServerName;
    QString DbmsName;
    QString DbmsVersion;
    QString Database;
    QString DriverName;
    QString DriverVersion;
};

// The version of the ODBC driver manager ("03.52.0017.0000"); empty when it
// does not say.
QString OdbcDriverManagerVersion();

struct TOdbcExecution {
    TOdbcResultSet Result;
    qint64 RowsAffected = -1; // -1 when the server reported no count
};

// One database session: the single way every statement of the program
// reaches the server, through the ODBC driver manager.
//
// The drivers convert text by the C library's locale: a program without a
// QApplication calls setlocale(LC_ALL, "") before its first connect.
class TOdbcSession {
public:
    TOdbcSession();
    ~TOdbcSession();
    TOdbcSession(const TOdbcSession&) = delete;
    TOdbcSession& operator=(const TOdbcSession&) = delete;

    // Opens the session with an ODBC connection string, waiting at most
    // ALoginTimeout seconds (0: no limit) for the login; statements have no
    // time limit. Raises EDatabaseError naming AServer and the driver's
    // reason, never the connection string (it holds the password).
    void Connect(const QString& AConnectString, const QString& AServer, int ALoginTimeout);
    // Ends the session; the server drops what belongs to it. Never raises.
    void Disconnect();
    bool Connected() const;
    // Counts the sessions opened: what belongs to one session (a temporary
    // table, say) is gone once this number has changed or the session closed.
    quint64 SessionNumber() const;

    // Runs AStatement, whose parameter markers ("?") take AParams in order.
    // The first result set with columns is read whole; every further result
    // is consumed, and only then do output parameters get their values. An
    // output text that its buffer could not hold whole raises EDatabaseError.
    // A broken link raises EConnectionLost and closes the session; a statement
    // stopped by Cancel raises EOperationCancelled.
    TOdbcExecution Execute(const QString& AStatement, std::vector<TOdbcParameter>& AParams);
    // Runs a statement without parameters.
    TOdbcExecution Execute(const QString& AStatement);

    // The server and database of the open session.
    TOdbcServerInfo ServerInfo() const;

    // May be called from any thread: stops the statement running now (the
    // driver sends the server an attention) and makes every later Execute
    // raise EOperationCancelled until AllowStatements is called.
    void Cancel();
    // Ends what Cancel began; called by the thread that uses the session.
    void AllowStatements();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
