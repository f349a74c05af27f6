// Execute against bare ODBC, and the start of the window, at a site whose
// records database is the stand-in on loopback:
//   (a) start-up: the application object, the window created (settings read,
//       the connection string looked up in ConnectLib) and shown;
//   (b) Execute for an Offense report of 10,000 record lines until the first
//       breakout is shown, against the same two statements (the key lookup
//       and the segment function) run through bare ODBC calls on an open
//       connection, the text read whole.
// Each Execute figure is the median of its runs; the two sides alternate.

#include "app/MessageGrid.h"
#include "app/QuillonApplication.h"
#include "app/frmMain.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchSite.h"
#include "bench/support/ReportSite.h"
#include "retrieval/RecordRetrieval.h"
#include "site/launcher/SiteServer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 15 unless QUILLON_BENCH_RUNS sets another positive count.
const int Runs = BenchRuns();
const QString& OffenseNo = ReportOffenseNo;

double Milliseconds(Clock::duration ADuration) {
    return std::chrono::duration<double, std::milli>(ADuration).count();
}

// Throws on any ODBC result but success, success with info or no data, so a statement that yields
// no data does not count as a failure.
void Check(SQLRETURN AResult, const char* AWhat) {
    if (AResult != SQL_SUCCESS && AResult != SQL_SUCCESS_WITH_INFO && AResult != SQL_NO_DATA)
        throw std::runtime_error(std::string("bare ODBC: ") + AWhat + " failed");
}

// The two statements of an Offense retrieval through bare ODBC calls.
class TBareRetrieval {
public:
    // Sets ODBC 3 behaviour on the environment before the connection handle is allocated from it,
    // then connects without a prompt; a failed step throws from the constructor.
    explicit TBareRetrieval(const QString& AConnectString) {
        Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnvironment), "environment");
        SQLSetEnvAttr(FEnvironment, SQL_ATTR_ODBC_VERSION, SQLPOINTER(SQL_OV_ODBC3), 0);
        Check(SQLAllocHandle(SQL_HANDLE_DBC, FEnvironment, &FConnection), "connection handle");
        Check(SQLDriverConnectW(FConnection, nullptr, Wide(AConnectString), SQL_NTS, nullptr, 0,
                                nullptr, SQL_DRIVER_NOPROMPT),
              "connect");
    }
    // Frees in reverse order: the connection is closed and freed before the environment it belongs
    // to.
    ~TBareRetrieval() {
        SQLDisconnect(FConnection);
        SQLFreeHandle(SQL_HANDLE_DBC, FConnection);
        SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment);
    }

    // The record text, read whole.
    QString Run() {
        // Two round trips: the record key looked up by OffenseNo, then the segment function given
        // that key and five fixed text arguments.
        const QString key =
            Select(QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = ?"),
                   {OffenseNo});
        return Select(
            QStringLiteral("SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offense] "
                           "(?, ?, ?, ?, ?, ?)"),
            {key, QStringLiteral("-DummyRptNo-"), QStringLiteral("BX123456789"),
             QStringLiteral("03"), QStringLiteral("2026"), QStringLiteral("0")});
    }

private:
    // Passes Qt's UTF-16 text straight to the wide ODBC calls, which relies on SQLWCHAR being 16
    // bits; the pointer is valid only while AText lives unchanged.
    static SQLWCHAR* Wide(const QString& AText) {
        return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(AText.utf16()));
    }

    // The first column of the first row; text parameters, all bound at once.
    QString Select(const QString& AStatement, const QStringList& AParams) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, FConnection, &statement), "statement handle");
        // Sized before binding and never resized, since the driver keeps each &lengths[i] and
        // reads it at execute time; each length is a byte count, two per UTF-16 unit.
        std::vector<SQLLEN> lengths(size_t(AParams.size()));
        for (qsizetype i = 0; i < AParams.size(); ++i) {
            lengths[size_t(i)] = SQLLEN(AParams[i].size() * 2);
            Check(SQLBindParameter(statement, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                   SQL_WVARCHAR, SQLULEN(AParams[i].size()), 0, Wide(AParams[i]),
                                   lengths[size_t(i)], &lengths[size_t(i)]),
                  "bind");
        }
        Check(SQLExecDirectW(statement, Wide(AStatement), SQL_NTS), "execute");
        QString value;
        // Reads column 1 a buffer at a time: SQL_SUCCESS_WITH_INFO means more text follows,
        // SQL_SUCCESS marks the last piece, and a NULL value leaves the result empty.
        if (SQLFetch(statement) == SQL_SUCCESS) {
            char16_t buffer[32768];
            SQLLEN indicator = 0;
            SQLRETURN result;
            while ((result = SQLGetData(statement, 1, SQL_C_WCHAR, buffer, sizeof buffer,
                                        &indicator)) != SQL_NO_DATA) {
                Check(result, "read");
                if (indicator == SQL_NULL_DATA)
                    break;
                // A full piece is the buffer less its 2-byte terminator: for a 100000-byte text
                // the first call gives 65534 bytes (32767 characters), the second reports 34466
                // and returns SQL_SUCCESS.
                const SQLLEN bytes = indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof buffer)
                                         ? SQLLEN(sizeof buffer) - 2
                                         : indicator;
                value.append(QStringView(buffer, bytes / 2));
                if (result == SQL_SUCCESS)
                    break;
            }
        }
        // Drains any further result sets before the handle is freed.
        while (SQLMoreResults(statement) == SQL_SUCCESS) {
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return value;
    }

    SQLHENV FEnvironment = SQL_NULL_HENV;
    SQLHDBC FConnection = SQL_NULL_HDBC;
};

// Execute clicked and the first breakout drawn.
void ExecuteAndShow(TfmMain& AWindow) {
    // Sleeps in the event loop while the window fetches, then handles the events still pending so
    // the breakout is drawn before the clock stops; the check wants one grid row more than the
    // report's lines and the Offense tile.
    QTest::mouseClick(AWindow.btnExecute, Qt::LeftButton);
    while (AWindow.Fetching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    if (AWindow.grdMessage->RowCount() != ReportLines + 1 ||
        AWindow.lblSegmentTile->text() != u"Offense")
        throw std::runtime_error("Execute did not list the report");
}

// A fetch the server holds for ten seconds: how long a repaint of the window
// takes meanwhile, and how long Esc takes to show the cancelled state and to
// reach the server as an attention.
void MeasureHeldFetch(TfmMain& AWindow, TSiteServer& ASite) {
    if (ASite.Command(QStringLiteral("delay 10 fnbx_MTIBRS_GetSegments_Offense")) != u"ok")
        throw std::runtime_error("the site would not hold the statement");
    // Events before this mark come from earlier runs, so only later ones are searched for the
    // attention.
    const size_t mark = ASite.Events().size();
    QTest::mouseClick(AWindow.btnExecute, Qt::LeftButton);
    // 300 ms lets the held fetch start before the repaints are timed; 20 repaints 20 ms apart give
    // the median and maximum.
    QTest::qWait(300);
    std::vector<double> repaints;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point t = Clock::now();
        AWindow.repaint();
        repaints.push_back(Milliseconds(Clock::now() - t));
        QTest::qWait(20);
    }
    // The first figure times only the key press and its handling; the second polls the site's
    // events every 5 ms and gives up after 5 s, so an attention never seen shows as about 5000 ms.
    const Clock::time_point esc = Clock::now();
    QTest::keyClick(&AWindow, Qt::Key_Escape);
    const double shown = Milliseconds(Clock::now() - esc);
    const auto attentionSeen = [&] {
        const auto events = ASite.Events();
        for (size_t i = mark; i < events.size(); ++i)
            if (events[i].value(u"event").toString() == u"attention")
                return true;
        return false;
    };
    while (!attentionSeen() && Milliseconds(Clock::now() - esc) < 5000)
        QTest::qWait(5);
    const double attention = Milliseconds(Clock::now() - esc);
    std::printf("repaint while a fetch is held: median %.1f ms, max %.1f ms\n", Median(repaints),
                *std::max_element(repaints.begin(), repaints.end()));
    std::printf("Esc to the cancelled state shown: %.1f ms; to the attention logged: %.1f ms\n",
                shown, attention);
}

} // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        QTemporaryDir dir;
        TSiteServer site(WriteReportSite(dir));
        UseSiteFromWorkingFolder(dir, site);

        // Start-up covers the application object, the window's construction and showing it until
        // it is exposed.
        const Clock::time_point appStart = Clock::now();
        TQuillonApplication application(argc, argv);
        TfmMain window(std::make_unique<TRecordRetrieval>());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the window was not shown");
        const double startUp = Milliseconds(Clock::now() - appStart);

        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's
        // choice would send it.
        window.cbSegment->setCurrentIndex(1);
        emit window.cbSegment->activated(1);
        window.edRecordKey->setText(OffenseNo);
        // The first Execute is timed apart from the median runs.
        const Clock::time_point first = Clock::now();
        ExecuteAndShow(window);
        const double firstExecute = Milliseconds(Clock::now() - first);

        TBareRetrieval bare(site.OdbcConnectString());
        // One bare run first checks that the same report comes back, counted by its line breaks.
        if (bare.Run().count(u'\n') != ReportLines)
            throw std::runtime_error("bare ODBC did not read the report");
        // The request repeats the window's choices: segment 1 and the same record key.
        TRetrievalRequest request;
        request.SegmentType = 1;
        request.RecordKey = OffenseNo;
        std::vector<double> ours, fetches, theirs;
        // Each run times the three in turn, so load on the machine meets them alike; the middle
        // figure is the retrieval alone, without the window.
        for (int i = 0; i < Runs; ++i) {
            Clock::time_point t = Clock::now();
            ExecuteAndShow(window);
            ours.push_back(Milliseconds(Clock::now() - t));
            t = Clock::now();
            window.Retrieval().Retrieve(request);
            fetches.push_back(Milliseconds(Clock::now() - t));
            t = Clock::now();
            bare.Run();
            theirs.push_back(Milliseconds(Clock::now() - t));
        }
        std::printf("start-up to window shown (ConnectLib lookup included): %.1f ms\n", startUp);
        std::printf("first Execute (connects), %d lines: %.1f ms\n", ReportLines, firstExecute);
        const double median = Median(ours), bareMedian = Median(theirs);
        std::printf("Execute to first breakout, %d lines: median %.1f ms\n", ReportLines, median);
        std::printf("  of which the retrieval's statements:  median %.1f ms\n", Median(fetches));
        std::printf("bare ODBC, same two statements:       median %.1f ms\n", bareMedian);
        // Above 1 means the window's Execute took longer than the bare statements.
        std::printf("ratio: %.2fx\n", median / bareMedian);
        MeasureHeldFetch(window, site);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "retrieval_bench: %s\n", e.what());
        return 1;
    }
}
