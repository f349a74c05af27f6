/*
 * Starts the Python site server as a child process and reads its port from its first output line.
 * After that it exchanges one command line on stdin for one reply line on stdout. Connection
 * strings are built from that port and the fixed login, and Events reads the JSON-lines log that
 * the server writes into this object's temporary folder.
 */
#include "site/launcher/SiteServer.h"

#include <QFile>
#include <QJsonDocument>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace {
// Bounds every wait on the child, so a hung server turns into an error reply or an exception.
constexpr int ReplyTimeoutMs = 30000;

[[noreturn]] void Fail(const QString& AMessage) {
    throw std::runtime_error(AMessage.toStdString());
}
} // namespace

TSiteServer::TSiteServer(QString AFixtureFile, const QStringList& AOptions) {
    if (!FDir.isValid())
        Fail(QStringLiteral("site server: no temporary folder for its log"));
    FLogFile = FDir.filePath(QStringLiteral("site-events.jsonl"));
    // Stderr passes through, so stdout carries nothing but replies.
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server must never outlive the test: it dies with this thread, and
    // stops by itself when its standard input closes.
    FProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    FProcess.start(QStringLiteral(QUILLON_PYTHON),
                   QStringList{QStringLiteral(QUILLON_SITE_SCRIPT), QStringLiteral("--fixture"),
                               AFixtureFile, QStringLiteral("--log"), FLogFile} +
                       AOptions);
    if (!FProcess.waitForStarted(ReplyTimeoutMs))
        Fail(QStringLiteral("site server: cannot start %1: %2")
                 .arg(QUILLON_PYTHON, FProcess.errorString()));
    // The first line must be "port N": "port 51234" sets FPort to 51234, while anything else,
    // including ReadLine's error text, throws.
    const QString first = ReadLine();
    bool ok = false;
    if (first.startsWith(QStringLiteral("port ")))
        FPort = first.mid(5).toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("site server with fixture %1 did not start (it said \"%2\")")
                 .arg(AFixtureFile, first));
}

TSiteServer::~TSiteServer() {
    FProcess.closeWriteChannel();
    // Closing stdin makes the server stop; it gets ten seconds before it is killed.
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
}

QString TSiteServer::ReadLine() {
    // Waits for a complete line. If the process has stopped or the timeout passes, a line already
    // buffered is still returned; otherwise an "error:" text stands in for the reply and fails
    // callers' "ok" checks.
    while (!FProcess.canReadLine()) {
        if (FProcess.state() == QProcess::NotRunning ||
            !FProcess.waitForReadyRead(ReplyTimeoutMs)) {
            if (FProcess.canReadLine())
                break;
            return QStringLiteral("error: the site server stopped answering");
        }
    }
    return QString::fromUtf8(FProcess.readLine()).trimmed();
}

QString TSiteServer::ConnectString(const QString& ADatabase) const {
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,%1;Initial Catalog=%2;User "
                          "ID=%3;Password=%4")
        .arg(FPort)
        .arg(ADatabase, UserName, Password);
}

QString TSiteServer::OdbcConnectString(const QString& ADatabase) const {
    return QStringLiteral(
               "Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=%2;UID=%3;PWD=%4;TDS_Version=7.4;"
               "ClientCharset=UTF-8")
        .arg(FPort)
        .arg(ADatabase, UserName, Password);
}

QString TSiteServer::Command(const QString& ACommand) {
    // Waits for the write to flush before reading, so commands and replies stay paired in order.
    FProcess.write(ACommand.toUtf8() + '\n');
    FProcess.waitForBytesWritten(ReplyTimeoutMs);
    return ReadLine();
}

int TSiteServer::OpenSessions() {
    const QString reply = Command(QStringLiteral("sessions"));
    // "ok 3" gives 3; any other reply gives -1.
    return reply.startsWith(QStringLiteral("ok ")) ? reply.mid(3).toInt() : -1;
}

bool TSiteServer::WaitForSessions(int ACount) {
    return Command(QStringLiteral("wait-sessions %1").arg(ACount)).startsWith(QStringLiteral("ok"));
}

QString TSiteServer::Query(const QString& ASqliteText) {
    return Command(QStringLiteral("query ") + ASqliteText);
}

std::vector<QJsonObject> TSiteServer::Events() const {
    std::vector<QJsonObject> events;
    QFile file(FLogFile);
    // A missing log gives an empty list; a line that is not JSON becomes an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return events;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            events.push_back(QJsonDocument::fromJson(line).object());
    }
    return events;
}

void TSiteServer::Stop() {
    Command(QStringLiteral("down"));
}

void TSiteServer::Restart() {
    // The "down" reply is not checked; only "up" decides.
    Command(QStringLiteral("down"));
    const QString reply = Command(QStringLiteral("up"));
    if (!reply.startsWith(QStringLiteral("ok")))
        Fail(QStringLiteral("site server: cannot come back on port %1: %2").arg(FPort).arg(reply));
}

void TSiteServer::Restore() {
    const QString reply = Command(QStringLiteral("restore"));
    if (reply != QStringLiteral("ok"))
        Fail(QStringLiteral("site server: cannot restore a fresh start: %1").arg(reply));
}
