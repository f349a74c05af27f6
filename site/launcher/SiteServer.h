#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// Runs the site's database server (site/quillon_site.py) for one test: it
// listens on a free loopback port, answers the commands of its standard input
// and dies with the process that started it. The fixture file may be given
// relative to site/fixtures/; AOptions are further command-line options of
// the server (its certificate, say). Failing to start throws
// std::runtime_error.
class TSiteServer {
public:
    // The login that the general fixture accepts.
    static inline const QString UserName = QStringLiteral("quillon");
    static inline const QString Password = QStringLiteral("Quillon-Site-1");

    explicit TSiteServer(QString AFixtureFile, const QStringList& AOptions = {});
    ~TSiteServer();
    TSiteServer(const TSiteServer&) = delete;
    TSiteServer& operator=(const TSiteServer&) = delete;

    int Port() const { return FPort; }
    // An OLE DB connection string as a site stores it.
    QString ConnectString(const QString& ADatabase = QStringLiteral("RMS")) const;
    // The same for a bare SQLDriverConnect through the FreeTDS driver.
    QString OdbcConnectString(const QString& ADatabase = QStringLiteral("RMS")) const;

    // Sends one command line and returns the server's one-line reply ("ok ..." or "error: ...").
    QString Command(const QString& ACommand);
    int OpenSessions();
    // Waits (up to ten seconds) until exactly ACount sessions are open; false if that never
    // happens.
    bool WaitForSessions(int ACount);
    // Rows of a query on the server's own SQLite database, e.g. to look at a temporary table.
    QString Query(const QString& ASqliteText);
    // The event log so far, one object per event.
    std::vector<QJsonObject> Events() const;

    // Takes the server down: it stops listening and ends every session. Its data stays.
    void Stop();
    // Brings it back on the same port with the same data.
    void Restart();
    // Back to a fresh start on the same port: no session, no rule, the fixture's data, an
    // empty event log. Throws std::runtime_error when the server cannot.
    void Restore();

private:
    QString ReadLine();

    QTemporaryDir FDir;
    QString FLogFile;
    QProcess FProcess;
    int FPort = 0;
};
