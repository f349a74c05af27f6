// The data-access layer against bare ODBC calls, both through the same
// driver manager and FreeTDS driver to the site stand-in on loopback:
//   (a) a configuration lookup: connect, one SELECT, disconnect;
//   (b) one parameterised statement on an open connection;
//   (c) a procedure's 16 Mi-character output parameter: time and peak memory.
// Each figure is the median of its runs; the two sides alternate run by run.

#include "bench/support/BenchFigures.h"
#include "bench/support/ProcessMemory.h"
#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/MSQuery.h"
#include "platform/data/MSStoredProc.h"
#include "site/launcher/BigOutputFixture.h"
#include "site/launcher/SiteConnection.h"
#include "site/launcher/SiteServer.h"

#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both sides of case (a) run this exact text. The layer's side throws if ConnString comes back
// empty, so the site must answer with a row.
const QString LookupSql = QStringLiteral(
    "SELECT ConnString, UseInitial FROM ConnectLib (readuncommitted) WHERE ProgramID = 'RMS'");
// The layer binds the named :OffenseNo. The bare side runs a copy with that name swapped for a
// positional ? marker, bound as parameter 1.
const QString KeySql =
    QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo");

// SQL_NO_DATA counts as success too, so a statement with no rows does not throw, and neither does
// the end of the results. Any other code throws with only the step's name and no driver
// diagnostics.
void Check(SQLRETURN AResult, const char* AWhat) {
    if (AResult != SQL_SUCCESS && AResult != SQL_SUCCESS_WITH_INFO && AResult != SQL_NO_DATA)
        throw std::runtime_error(std::string("bare ODBC: ") + AWhat + " failed");
}

// The pointer is QString's own UTF-16 buffer, valid only while AText lives unchanged. Callers
// therefore pass it straight into one call.
const SQLWCHAR* Wide(const QString& AText) {
    return reinterpret_cast<const SQLWCHAR*>(AText.utf16());
}

// The same work as the layer does, written directly against ODBC.
class TBareOdbc {
public:
    // The ODBC 3 version must be set on the environment before any connection handle is allocated
    // from it. Connect depends on that.
    TBareOdbc() {
        Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnvironment), "environment");
        SQLSetEnvAttr(FEnvironment, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~TBareOdbc() { SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment); }

    // Each call allocates a fresh connection handle, and the caller must hand it back to
    // Disconnect. SQL_DRIVER_NOPROMPT keeps the driver manager from asking for anything missing
    // from the string.
    SQLHDBC Connect(const QString& AConnectString) {
        SQLHDBC connection = SQL_NULL_HDBC;
        Check(SQLAllocHandle(SQL_HANDLE_DBC, FEnvironment, &connection), "connection handle");
        Check(SQLDriverConnectW(connection, nullptr, const_cast<SQLWCHAR*>(Wide(AConnectString)),
                                SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              "connect");
        return connection;
    }
    // Disconnects before freeing, because a connection handle cannot be freed while connected.
    static void Disconnect(SQLHDBC AConnection) {
        SQLDisconnect(AConnection);
        SQLFreeHandle(SQL_HANDLE_DBC, AConnection);
    }

    // Runs AStatement with an optional text parameter; reads every column of
    // every row as text and consumes every result.
    static QString Run(SQLHDBC AConnection, const QString& AStatement,
                       const QString* AText = nullptr) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, AConnection, &statement), "statement handle");
        // The length is in bytes: for "2026-000123", 11 characters make 22 bytes. The same
        // variable is the indicator that the driver reads at execute time, so it must outlive
        // SQLExecDirectW. The column size is at least 1, so an empty text still binds.
        SQLLEN textLength = AText ? SQLLEN(AText->size() * 2) : 0;
        if (AText)
            Check(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                   SQLULEN(std::max<qsizetype>(AText->size(), 1)), 0,
                                   const_cast<ushort*>(AText->utf16()), textLength, &textLength),
                  "bind");
        Check(SQLExecDirectW(statement, const_cast<SQLWCHAR*>(Wide(AStatement)), SQL_NTS),
              "execute");
        QString last;
        SQLRETURN more = SQL_SUCCESS;
        // Walks every result set until SQLMoreResults reports no data. A result with no columns,
        // such as a row count, is not fetched. Only the value read last survives in last.
        do {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(statement, &columns);
            while (columns > 0 && SQLFetch(statement) == SQL_SUCCESS)
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
                    // The indicator counts bytes, so it is halved into characters. A negative
                    // indicator (SQL NULL) gives a null QString.
                    char16_t buffer[512];
                    SQLLEN indicator = 0;
                    Check(SQLGetData(statement, c, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator),
                          "get");
                    last = indicator < 0 ? QString() : QString::fromUtf16(buffer, indicator / 2);
                }
            more = SQLMoreResults(statement);
        } while (more != SQL_NO_DATA);
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return last;
    }

private:
    SQLHENV FEnvironment = SQL_NULL_HENV;
};

// Connects the bare side with the very string the layer hands the driver, so both sides differ
// only in the code between caller and driver.
void LookupAndStatement(TSiteServer& ASite) {
    TBareOdbc bare;
    // The bare side connects with exactly what the layer sends to the driver.
    const QString odbcString = OdbcConnectString(ParseOleDbConnectString(ASite.ConnectString()));

    // Each run of the layer's side opens a new site connection, and the bare side connects anew,
    // so both sides pay a full connect and disconnect.
    const auto [lookupOurs, lookupBare] = MedianMicrosecondsInTurn(
        40,
        [&] {
            const auto connection = SiteConnection(ASite);
            std::unique_ptr<TCustomMSDataSet> query(connection->CreateDataSet(nullptr));
            query->SetReadOnly(true);
            query->SetSQL(LookupSql);
            query->Open();
            if (query->FieldByName(u"ConnString").AsString().isEmpty())
                throw std::runtime_error("lookup found nothing");
        },
        [&] {
            SQLHDBC connection = bare.Connect(odbcString);
            const QString value = TBareOdbc::Run(connection, LookupSql);
            TBareOdbc::Disconnect(connection);
        });
    std::printf("(a) lookup (connect, SELECT, disconnect): ours %8.1f us, bare ODBC %8.1f us, "
                "ratio %.3f\n",
                lookupOurs, lookupBare, lookupOurs / lookupBare);

    // Both connections are opened once, outside the timed runs, so case (b) times only the
    // statement.
    const auto connection = SiteConnection(ASite);
    connection->Connect();
    TMSQuery query(nullptr);
    query.SetConnection(connection.get());
    query.SetReadOnly(true);
    query.SetSQL(KeySql);
    SQLHDBC bareConnection = bare.Connect(odbcString);
    const QString bareSql =
        QString(KeySql).replace(QStringLiteral(":OffenseNo"), QStringLiteral("?"));
    const QString key = QStringLiteral("2026-000123");
    const auto [statementOurs, statementBare] = MedianMicrosecondsInTurn(
        400,
        [&] {
            // The parameter is set on every run. The query is closed afterwards so that the next
            // Open executes it again.
            query.ParamByName(u"OffenseNo").SetAsString(key);
            query.Open();
            if (query.Fields(0).AsString().isEmpty())
                throw std::runtime_error("key not found");
            query.Close();
        },
        [&] { TBareOdbc::Run(bareConnection, bareSql, &key); });
    TBareOdbc::Disconnect(bareConnection);
    std::printf(
        "(b) parameterised SELECT on an open connection: ours %8.1f us, bare ODBC %8.1f us, "
        "ratio %.3f\n",
        statementOurs, statementBare, statementOurs / statementBare);
}

// Writes a fixture whose output holds 16 << 20 = 16,777,216 characters, then starts a site server
// from it and calls spbx_Big through the layer.
void BigOutput() {
    constexpr qsizetype length = qsizetype(16) << 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.json"));
    WriteBigOutputFixture(path, length);
    TSiteServer site(path);

    const auto connection = SiteConnection(site);
    connection->Connect();
    TMSStoredProc proc(nullptr);
    proc.SetConnection(connection.get());
    proc.SetSQL(QStringLiteral("{CALL spbx_Big (:Key, :Submission)}"));
    proc.ParamByName(u"Key").SetAsString(QStringLiteral("1"));
    TParam& submission = proc.ParamByName(u"Submission");
    submission.SetParamType(TParamType::ptOutput);
    submission.SetDataType(TFieldType::ftString);

    std::vector<double> seconds;
    long peakKilobytes = 0;
    for (int run = 0; run < 5; ++run) {
        // Each run starts from an empty output. The resident size is read before the peak is
        // reset, so VmHWM minus it is the peak that this call adds.
        submission.Clear();
        const long before = ProcessStatusKiB("VmRSS:");
        ResetPeakMemory();
        const auto start = Clock::now();
        proc.ExecProc();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // Keeps the largest added peak over the 5 runs, while the times go to a median.
        peakKilobytes = std::max(peakKilobytes, ProcessStatusKiB("VmHWM:") - before);
        if (submission.AsString().size() != length)
            throw std::runtime_error("the output did not arrive whole");
    }
    // Every character takes 2 bytes in UTF-16, so 16,777,216 characters make 32 MiB. The printed
    // ratio is peak ÷ 32.
    const double textMiB = double(length) * 2 / (1 << 20);
    std::printf("(c) output parameter of %lld characters (%.0f MiB as UTF-16): median %.3f s, "
                "peak memory over the call %.1f MiB = %.2f x the text\n",
                static_cast<long long>(length), textMiB, Median(seconds), peakKilobytes / 1024.0,
                peakKilobytes / 1024.0 / textMiB);
}

} // namespace

int main() {
    std::setlocale(LC_ALL, "");
    try {
        // Any std::exception from the bare calls, the layer or the checks ends the program with
        // status 1 and the reason on stderr.
        TSiteServer site(QStringLiteral("general.json"));
        LookupAndStatement(site);
        BigOutput();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "data_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
