/*
 * Runs a private MIT Kerberos KDC for one test program. The constructor writes krb5.conf, kdc.conf
 * and an empty ACL into a temporary folder, points KRB5_CONFIG and KRB5CCNAME there, creates the
 * realm database, adds the test user, then starts krb5kdc and waits until it listens. Tests then
 * add service principals and get or drop the user's tickets. The environment variables apply to
 * the whole process, and the destructor unsets them.
 */
#include "site/launcher/TestKdc.h"

#include "site/launcher/LoopbackPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>
#include <sys/socket.h>

namespace {

constexpr int CommandTimeoutMs = 30000;
constexpr int KdcStartTimeoutMs = 10000;
constexpr int ClockSkewSeconds = 1;
const QString MasterPassword = QStringLiteral("Quillon-Test-Master-1");

[[noreturn]] void Fail(const QString& AMessage) {
    throw std::runtime_error(("test KDC: " + AMessage).toStdString());
}

// A loopback port free for TCP and UDP alike: the KDC listens on both.
int FreePort() {
    // UnusedLoopbackPort checks TCP only, so each candidate is also tried for UDP; fifty failures
    // throw.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = UnusedLoopbackPort();
        if (LoopbackPortIsFree(port, SOCK_DGRAM))
            return port;
    }
    Fail(QStringLiteral("no free port"));
}

} // namespace

QString TTestKdc::ServicePrincipal(int APort) {
    return QStringLiteral("MSSQLSvc/127.0.0.1:%1@%2").arg(APort).arg(Realm);
}

TTestKdc::TTestKdc() {
    QElapsedTimer timer;
    timer.start();
    if (!FDir.isValid())
        Fail(QStringLiteral("no scratch folder"));
    FPort = FreePort();
    // TCP only: one socket to wait for, and no datagram size to mind. A
    // clock skew of a second, not minutes: an expired ticket is then refused
    // a second after it expired.
    WriteFile(QStringLiteral("krb5.conf"), QStringLiteral("[libdefaults]\n"
                                                          "\tdefault_realm = %1\n"
                                                          "\tdns_lookup_kdc = false\n"
                                                          "\tdns_lookup_realm = false\n"
                                                          "\trdns = false\n"
                                                          "\tudp_preference_limit = 1\n"
                                                          "\tclockskew = %3\n"
                                                          "[realms]\n"
                                                          "\t%1 = {\n\t\tkdc = 127.0.0.1:%2\n\t}\n")
                                               .arg(Realm)
                                               .arg(FPort));
    // Placeholders: realm %1, port %2 for both protocols, then the database, stash, ACL and log
    // paths %3 to %6.
    WriteFile(QStringLiteral("kdc.conf"), QStringLiteral("[kdcdefaults]\n"
                                                         "\tkdc_ports = %2\n"
                                                         "\tkdc_tcp_ports = %2\n"
                                                         "[realms]\n"
                                                         "\t%1 = {\n"
                                                         "\t\tdatabase_name = %3\n"
                                                         "\t\tkey_stash_file = %4\n"
                                                         "\t\tacl_file = %5\n"
                                                         "\t\tmax_life = 10h\n"
                                                         "\t}\n"
                                                         "[logging]\n"
                                                         "\tkdc = FILE:%6\n")
                                              .arg(Realm)
                                              .arg(FPort)
                                              .arg(FDir.filePath(QStringLiteral("principal")),
                                                   FDir.filePath(QStringLiteral("stash")),
                                                   FDir.filePath(QStringLiteral("kadm5.acl")),
                                                   FDir.filePath(QStringLiteral("kdc.log"))));
    WriteFile(QStringLiteral("kadm5.acl"), QString());
    // Set in this process, so its own Kerberos calls, and the children that Run starts, use this
    // realm and a ticket cache in the folder.
    qputenv("KRB5_CONFIG", QFile::encodeName(FDir.filePath(QStringLiteral("krb5.conf"))));
    qputenv("KRB5CCNAME", "FILE:" + QFile::encodeName(FDir.filePath(QStringLiteral("tickets"))));

    // -s writes the stash file, so krb5kdc opens the database without a prompt.
    Run(QStringLiteral("kdb5_util"),
        {QStringLiteral("create"), QStringLiteral("-s"), QStringLiteral("-r"), Realm,
         QStringLiteral("-P"), MasterPassword});
    Run(QStringLiteral("kadmin.local"),
        {QStringLiteral("-r"), Realm, QStringLiteral("-q"),
         QStringLiteral("addprinc -pw %1 %2").arg(Password, UserPrincipal())});
    Start();
    // This covers the whole setup, including the KDC start.
    FStartMilliseconds = timer.elapsed();
}

TTestKdc::~TTestKdc() {
    Stop();
    qunsetenv("KRB5_CONFIG");
    qunsetenv("KRB5CCNAME");
}

void TTestKdc::WriteFile(const QString& AName, const QString& AText) const {
    QFile file(FDir.filePath(AName));
    if (!file.open(QIODevice::WriteOnly) || file.write(AText.toUtf8()) < 0)
        Fail(QStringLiteral("cannot write %1").arg(file.fileName()));
}

QProcessEnvironment TTestKdc::KdcEnvironment() const {
    // systemEnvironment is read at call time, so it already holds the two variables set above.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KRB5_KDC_PROFILE"),
                       FDir.filePath(QStringLiteral("kdc.conf")));
    return environment;
}

QString TTestKdc::Run(const QString& AProgram, const QStringList& AArguments,
                      const QByteArray& AInput) const {
    QProcess process;
    process.setProcessEnvironment(KdcEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArguments);
    // A password prompt reads this input from stdin; empty input just closes stdin.
    process.write(AInput);
    process.closeWriteChannel();
    // Failing to start, timing out, crashing or exiting nonzero all throw with the command and its
    // output.
    if (!process.waitForFinished(CommandTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        Fail(QStringLiteral("%1 %2 failed: %3\n%4")
                 .arg(AProgram, AArguments.join(u' '), process.errorString(),
                      QString::fromLocal8Bit(process.readAll())));
    return QString::fromLocal8Bit(process.readAll());
}

void TTestKdc::AddService(int APort, bool AExportKeys) {
    const QString principal = ServicePrincipal(APort);
    Run(QStringLiteral("kadmin.local"), {QStringLiteral("-r"), Realm, QStringLiteral("-q"),
                                         QStringLiteral("addprinc -randkey ") + principal});
    // ktadd writes the random keys into Keytab(), so a server can accept tickets for this
    // principal.
    if (AExportKeys)
        Run(QStringLiteral("kadmin.local"),
            {QStringLiteral("-r"), Realm, QStringLiteral("-q"),
             QStringLiteral("ktadd -k %1 %2").arg(Keytab(), principal)});
}

void TTestKdc::Kinit(const QString& ALifetime) {
    // The old cache goes first. An empty ALifetime leaves the default lifetime, capped by max_life
    // of 10h.
    Kdestroy();
    QStringList arguments;
    if (!ALifetime.isEmpty())
        arguments << QStringLiteral("-l") << ALifetime;
    Run(QStringLiteral("kinit"), arguments << UserPrincipal(), Password.toUtf8() + '\n');
}

void TTestKdc::KinitExpired() {
    Kinit(QStringLiteral("1s"));
    QElapsedTimer waited;
    waited.start();
    // klist -s fails once the cache holds no valid ticket.
    while (QProcess::execute(QStringLiteral("klist"), {QStringLiteral("-s")}) == 0) {
        if (waited.elapsed() > KdcStartTimeoutMs)
            Fail(QStringLiteral("a ticket of one second did not expire"));
        QThread::msleep(100);
    }
    // After expiry, waits one more clock skew plus 100 ms, so the ticket is refused as well as
    // expired.
    QThread::msleep(ClockSkewSeconds * 1000 + 100);
}

void TTestKdc::Kdestroy() {
    QFile::remove(FDir.filePath(QStringLiteral("tickets")));
}

void TTestKdc::Start() {
    // Calling Start while the KDC runs does nothing, so Stop followed by Start restarts it on the
    // same port.
    if (FKdc.state() != QProcess::NotRunning)
        return;
    FKdc.setProcessEnvironment(KdcEnvironment());
    FKdc.setStandardOutputFile(QProcess::nullDevice());
    FKdc.setStandardErrorFile(FDir.filePath(QStringLiteral("krb5kdc.out")));
    // The KDC never outlives the test program.
    FKdc.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // -n keeps krb5kdc in the foreground, so FKdc tracks the real server process.
    FKdc.start(QStringLiteral("krb5kdc"), {QStringLiteral("-n"), QStringLiteral("-r"), Realm});
    if (!FKdc.waitForStarted(KdcStartTimeoutMs))
        Fail(QStringLiteral("cannot start krb5kdc: ") + FKdc.errorString());
    QElapsedTimer waited;
    waited.start();
    // A started process need not be listening yet: polls every 10 ms for a TCP connect, and stops
    // early if krb5kdc exits.
    while (waited.elapsed() < KdcStartTimeoutMs) {
        if (LoopbackPortListens(FPort))
            return;
        if (FKdc.state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    Fail(QStringLiteral("krb5kdc does not listen on port %1").arg(FPort));
}

void TTestKdc::Stop() {
    if (FKdc.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then a kill after five seconds.
    FKdc.terminate();
    if (!FKdc.waitForFinished(5000)) {
        FKdc.kill();
        FKdc.waitForFinished(5000);
    }
}
