// Several programs edit the same three records at once against the site
// stand-in, each edit adding 1 to the record's counter under its record
// lock, retrying whenever the lock is refused. Afterwards every counter must
// equal the posts made (no update lost), no lock table may be left, every
// refusal must have been a lock refusal and no program may have hung.
// Then one program takes and gives back a lock many times alone, for the
// cost of one lock: statements and milliseconds.
//
//   lock_contention [--processes N] [--edits N] [--locks N]
//
// Exit status 0 when every check held, 1 otherwise.

#include "dbaccess/BxMSAccess.h"
#include "dbaccess/BxSQLDatabase.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// The three records every worker edits; OpenRecords selects the same keys sorted, so row i of its
// query is Records[i], and the size here enters the expected post count.
const QStringList Records{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
// How long RunContention waits on each worker in turn, ten minutes, before it counts that worker
// as hung and kills it.
constexpr int WorkerTimeoutMs = 600000;

// With the defaults, 4 processes x 200 edits x 3 records gives 2400 expected posts.
struct TOptions {
    int Processes = 4;
    int Edits = 200; // per record and process
    int Locks = 500; // lock cycles timed alone
};

// Opens one query on the three records sorted by key, so a caller reaches record i by First
// followed by i calls of Next.
std::unique_ptr<TBxMSQuery> OpenRecords(TBxSQLDatabase& ADatabase) {
    auto query = std::make_unique<TBxMSQuery>(nullptr);
    query->SetConnection(&ADatabase);
    query->SetSQL(QStringLiteral("SELECT UniqueKey, EditCount FROM dbo.Offense WHERE UniqueKey "
                                 "IN ('C1', 'C2', 'C3') ORDER BY UniqueKey"));
    query->Open();
    return query;
}

// One program: each round edits every record once, retrying a refused lock.
// Prints "posts refusals".
int RunWorker(const QString& AConnectString, int AEdits) {
    TBxSQLDatabase database(nullptr);
    database.SetConnectString(AConnectString);
    auto query = OpenRecords(database);
    long posts = 0;
    long refusals = 0;
    try {
        for (int round = 0; round < AEdits; ++round)
            for (int record = 0; record < int(Records.size()); ++record) {
                // Repositions from the first row on every edit, so the position never depends on
                // where the last edit left the cursor.
                query->First();
                for (int i = 0; i < record; ++i)
                    query->Next();
                // Loops until one edit of this record is posted: Edit throws EBxDBLockError when
                // the lock is refused, which is counted, waited out for 1 ms and retried; any
                // other exception leaves both loops.
                for (;;) {
                    try {
                        query->Edit();
                    } catch (const EBxDBLockError&) {
                        ++refusals;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        continue;
                    }
                    // The counter is read only after Edit has succeeded; the parent's sum check
                    // then shows whether any increment was lost.
                    TField& counter = query->FieldByName(u"EditCount");
                    counter.SetAsInteger(counter.AsInteger() + 1);
                    query->Post();
                    ++posts;
                    break;
                }
            }
    } catch (const std::exception& error) {
        std::cerr << "worker: " << error.what() << std::endl;
        std::cout << posts << ' ' << refusals << std::endl;
        return 1;
    }
    std::cout << posts << ' ' << refusals << std::endl;
    return 0;
}

// Drops the first three characters of the site's reply and parses the rest as a JSON array of
// rows, each row an array of columns.
QJsonArray Rows(TSiteServer& ASite, const QString& ASqliteText) {
    return QJsonDocument::fromJson(ASite.Query(ASqliteText).mid(3).toUtf8()).array();
}

int LockStatementsSince(const TSiteServer& ASite, size_t AMark) {
    return int(StatementTextsSince(ASite, AMark).filter(QStringLiteral("##LOCK-")).size());
}

bool RunContention(TSiteServer& ASite, const TOptions& AOptions) {
    std::vector<std::unique_ptr<QProcess>> workers;
    QElapsedTimer clock;
    clock.start();
    // All workers start before any is waited on, so they contend for the records at once; stderr
    // is forwarded here while stdout is kept for each worker's counts.
    for (int i = 0; i < AOptions.Processes; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--worker"), ASite.ConnectString(QStringLiteral("RMS")),
                       QString::number(AOptions.Edits)});
        workers.push_back(std::move(worker));
    }
    bool ok = true;
    long posts = 0;
    long refusals = 0;
    for (const auto& worker : workers) {
        // Waits on workers in start order; a hung one is killed and reaped, its counts are not
        // added, and the run fails.
        if (!worker->waitForFinished(WorkerTimeoutMs)) {
            std::cout << "FAIL: a program hung and was killed\n";
            worker->kill();
            worker->waitForFinished();
            ok = false;
            continue;
        }
        const QStringList counts =
            QString::fromLocal8Bit(worker->readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
        posts += counts.value(0).toLong();
        refusals += counts.value(1).toLong();
        if (worker->exitStatus() != QProcess::NormalExit || worker->exitCode() != 0) {
            std::cout << "FAIL: a program ended with an error other than a lock refusal\n";
            ok = false;
        }
    }
    // Elapsed from the first start to the last worker waited on, so the rate below covers the
    // whole contended run.
    const double seconds = clock.nsecsElapsed() / 1e9;

    // The counters' sum equals the posts only if the fixture starts all three at zero.
    long counted = 0;
    for (const QJsonValue row : Rows(ASite, QStringLiteral("SELECT EditCount FROM RMS.Offense "
                                                           "WHERE UniqueKey IN ('C1','C2','C3')")))
        counted += row.toArray().at(0).toInteger();
    const long expected = long(AOptions.Processes) * AOptions.Edits * Records.size();
    // Waits for the session count to reach 0 before listing tables in tempdb, so only tables that
    // outlive every session count as left over.
    ASite.WaitForSessions(0);
    const int leftLocks =
        Rows(ASite, QStringLiteral("SELECT name FROM tempdb.sqlite_master")).size();

    std::printf("contention: %d processes x %lld records x %d edits\n", AOptions.Processes,
                static_cast<long long>(Records.size()), AOptions.Edits);
    std::printf("  posts                 %ld (expected %ld) in %.2f s: %.1f posts/s\n", posts,
                expected, seconds, posts / seconds);
    std::printf("  lock refusals         %ld (%.2f per post)\n", refusals,
                posts ? double(refusals) / posts : 0.0);
    std::printf("  counters sum          %ld: %s\n", counted,
                counted == posts && posts == expected ? "no update lost" : "UPDATES LOST");
    std::printf("  lock tables left      %d\n", leftLocks);
    // Passes only with no hung or failed worker, every post found in the counters, exactly
    // Processes x Edits x 3 posts and no table left in tempdb.
    return ok && counted == posts && posts == expected && leftLocks == 0;
}

// One lock taken and given back, alone: the statements it sends and its time.
bool MeasureOneLock(TSiteServer& ASite, const TOptions& AOptions) {
    TBxSQLDatabase database(nullptr);
    database.SetConnectString(ASite.ConnectString(QStringLiteral("RMS")));
    auto query = OpenRecords(database);
    QString lockName;
    // Marks the statement log before one acquire and again before one release, so each count holds
    // only that step's lock statements; the check at the end wants 2 and 1.
    size_t mark = EventMark(ASite);
    AcquireRecordLock(*query, lockName, true);
    const int taking = LockStatementsSince(ASite, mark);
    mark = EventMark(ASite);
    ReleaseRecordLock(*query, lockName, true);
    const int giving = LockStatementsSince(ASite, mark);

    QElapsedTimer clock;
    clock.start();
    // Time per acquire and release pair, averaged over Locks cycles, with lockName shared between
    // the two calls.
    for (int i = 0; i < AOptions.Locks; ++i) {
        AcquireRecordLock(*query, lockName, true);
        ReleaseRecordLock(*query, lockName, true);
    }
    const double lockMs = clock.nsecsElapsed() / 1e6 / AOptions.Locks;

    clock.restart();
    // Edit and Cancel on the same record, timed the same way, to set beside the bare lock cycle.
    for (int i = 0; i < AOptions.Locks; ++i) {
        query->Edit();
        query->Cancel();
    }
    const double editMs = clock.nsecsElapsed() / 1e6 / AOptions.Locks;

    std::printf("one lock, alone (%d times)\n", AOptions.Locks);
    std::printf("  statements            %d to take, %d to give back\n", taking, giving);
    std::printf("  taken and given back  %.3f ms\n", lockMs);
    std::printf("  edit and cancel       %.3f ms (the lock, the re-read of the record)\n", editMs);
    return taking == 2 && giving == 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    // A child started by RunContention carries --worker, a connect string and an edit count, and
    // goes straight to RunWorker without parsing options.
    if (args.value(1) == QStringLiteral("--worker"))
        return RunWorker(args.value(2), args.value(3).toInt());

    TOptions options;
    // Reads flag and value pairs; the value is checked before the flag, and a last flag with no
    // value is ignored, so a lone "--edits" leaves the default 200.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const int value = args[i + 1].toInt(&ok);
        if (!ok || value < 1) {
            std::cerr << "lock_contention: " << args[i + 1].toStdString()
                      << " is no positive number for " << args[i].toStdString() << "\n";
            return 2;
        }
        if (args[i] == QStringLiteral("--processes"))
            options.Processes = value;
        else if (args[i] == QStringLiteral("--edits"))
            options.Edits = value;
        else if (args[i] == QStringLiteral("--locks"))
            options.Locks = value;
        else {
            std::cerr << "usage: lock_contention [--processes N] [--edits N] [--locks N]\n";
            return 2;
        }
    }
    try {
        TSiteServer site(QStringLiteral(QUILLON_LOCK_FIXTURE));
        // Both phases run even when contention fails, since each result is taken before they are
        // combined.
        const bool contended = RunContention(site, options);
        const bool alone = MeasureOneLock(site, options);
        return contended && alone ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "lock_contention: " << error.what() << "\n";
        return 1;
    }
}
