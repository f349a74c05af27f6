/*
 * Runs the checks that lead from the settings file to a login on the program's database, one timed
 * step at a time, and collects what each step found into a TSiteDiagnosis. DiagnoseSite chains the
 * steps with &&, so the first failing step stops the rest. The steps pass state forward through
 * locals captured by reference (settings, site, programString), so each later step relies on the
 * one before having succeeded. RunStep catches any std::exception from a step and records it as
 * that step's failed outcome.
 */
#include "retrieval/SiteDiagnosis.h"

#include "config/BxConfigInfo.h"
#include "config/IniFileException.h"
#include "config/SettingsLocator.h"

#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/KerberosDiagnosis.h"
#include "platform/data/MSConnection.h"
#include "platform/data/MSQuery.h"
#include "platform/data/SqlLiteral.h"
#include "platform/os/OsServices.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace {

const QString ProgramID = QStringLiteral("RMS");

// A path as this machine names it; empty for a name that cannot name
// anything here (a drive letter on a system without drives).
QString Shown(const QString& APath) {
    // The native path only decides whether to show the name; the text shown is ShownFileName of
    // the path as given.
    return OsServices().NativePath(APath).isEmpty() ? QString() : ShownFileName(APath);
}

QString Masked(const QString& AOleDbText) {
    // Parses the OLE DB text, drops its password and composes it again, so the rest of the string
    // can be shown.
    return ComposeOleDbConnectString(WithoutPassword(ParseOleDbConnectString(AOleDbText)));
}

double MillisecondsOf(const std::function<void()>& AAction) {
    QElapsedTimer clock;
    clock.start();
    AAction();
    // Nanoseconds become milliseconds with the fraction kept: 2,345,000 ns gives 2.345, which the
    // report prints as 2.3.
    return double(clock.nsecsElapsed()) / 1e6;
}

// The ticket a Windows login signs in with, and the service it asks for.
QString KerberosLine(const QString& ADataSource) {
    const TKerberosStatus status = KerberosStatus(ADataSource);
    return QStringLiteral("Windows authentication: ticket of %1, service principal %2")
        .arg(status.ClientPrincipal.isEmpty() ? QStringLiteral("(none)") : status.ClientPrincipal,
             status.ServicePrincipal.isEmpty() ? QStringLiteral("(known once the port is)")
                                               : status.ServicePrincipal);
}

// Opens a connection with AConnectString and tells who answered and how fast.
std::unique_ptr<TMSConnection> LogIn(const QString& AConnectString, QStringList& ALines) {
    auto connection = std::make_unique<TMSConnection>(nullptr);
    connection->Options()->SetDefaultLockTimeout(-1);
    connection->SetConnectString(AConnectString);
    // Written before Connect, so the report shows the string tried even when the login throws.
    ALines << QStringLiteral("ODBC connection string: ") + connection->MaskedOdbcConnectString();
    if (connection->Authentication() == TMSAuthentication::auWindows)
        ALines << KerberosLine(connection->Server());
    // The login time covers Connect alone; the round trip is a SELECT 1 timed afterwards, so it
    // measures one exchange with the server without the login.
    const double login = MillisecondsOf([&] { connection->Connect(); });
    const TOdbcServerInfo info = connection->ServerInfo();
    const double roundTrip =
        MillisecondsOf([&] { connection->ExecSQL(QStringLiteral("SELECT 1")); });
    ALines << QStringLiteral("server: %1 (%2 %3)")
                  .arg(info.ServerName, info.DbmsName, info.DbmsVersion)
           << QStringLiteral("database: ") + info.Database
           << QStringLiteral("login: %1 ms, round trip: %2 ms")
                  .arg(login, 0, 'f', 1)
                  .arg(roundTrip, 0, 'f', 1);
    // The caller decides how long the connection lives: DiagnoseSite keeps the site's for the
    // ConnectLib step and drops the program's at once.
    return connection;
}

// Runs one step into ADiagnosis, timing it and turning its error into its
// outcome; false when it failed.
bool RunStep(TSiteDiagnosis& ADiagnosis, const QString& AName,
             const std::function<void(QStringList&)>& AStep) {
    // A step is Ok until it throws; lines it wrote before throwing stay, and the reason is added
    // after them.
    TSiteStep step;
    step.Name = AName;
    QElapsedTimer clock;
    clock.start();
    try {
        AStep(step.Lines);
    } catch (const std::exception& error) {
        step.Ok = false;
        // Exception's Message is preferred over what(), which is read as local 8-bit text;
        // newlines become spaces so the reason stays on one line.
        const auto* exception = dynamic_cast<const Exception*>(&error);
        const QString reason =
            exception ? exception->Message() : QString::fromLocal8Bit(error.what());
        step.Lines << QStringLiteral("failed: ") + QString(reason).replace(u'\n', u' ');
    }
    step.Milliseconds = double(clock.nsecsElapsed()) / 1e6;
    ADiagnosis.Steps.push_back(std::move(step));
    return ADiagnosis.Steps.back().Ok;
}

} // namespace

bool TSiteDiagnosis::Works() const {
    return Failed() == nullptr;
}

const TSiteStep* TSiteDiagnosis::Failed() const {
    for (const TSiteStep& step : Steps)
        if (!step.Ok)
            return &step;
    return nullptr;
}

QString TSiteDiagnosis::Text() const {
    QString text;
    for (size_t i = 0; i < Steps.size(); ++i) {
        const TSiteStep& step = Steps[i];
        // Steps are numbered from 1, e.g. "3. Login to the site database: ok (41.2 ms)", each
        // followed by its lines indented three spaces.
        text += QStringLiteral("%1. %2: %3 (%4 ms)\n")
                    .arg(i + 1)
                    .arg(step.Name, step.Ok ? QStringLiteral("ok") : QStringLiteral("FAILED"))
                    .arg(step.Milliseconds, 0, 'f', 1);
        for (const QString& line : step.Lines)
            text += QStringLiteral("   ") + line + u'\n';
    }
    // The failure text uses the size and the last step, which holds because DiagnoseSite stops at
    // the first failed step; an empty report takes the Works branch and never calls back().
    text += Works() ? QStringLiteral("The site works.\n")
                    : QStringLiteral("The site does not work: step %1, %2, failed.\n")
                          .arg(Steps.size())
                          .arg(Steps.back().Name);
    return text;
}

TSiteDiagnosis DiagnoseSite() {
    TSiteDiagnosis diagnosis;
    std::unique_ptr<TBrixholtIni> settings;
    std::unique_ptr<TMSConnection> site;
    QString programString;

    // The && chain runs each step only when every one before it succeeded, and the locals above
    // carry the settings, the site connection and the program string from step to step.
    const bool ok =
        RunStep(diagnosis, QStringLiteral("Settings file"),
                [](QStringList& ALines) {
                    // Candidates that cannot name anything on this machine are left out of the
                    // list.
                    for (const QString& candidate : SettingsFileCandidates(QString()))
                        if (!Shown(candidate).isEmpty())
                            ALines << QStringLiteral("looked for %1: %2")
                                          .arg(Shown(candidate), OsServices().FileExists(candidate)
                                                                     ? QStringLiteral("found")
                                                                     : QStringLiteral("not there"));
                    ALines << QStringLiteral("in use: ") + Shown(FindSettingsFile(QString()));
                }) &&
        RunStep(diagnosis, QStringLiteral("Site connection string"),
                [&](QStringList& ALines) {
                    // Created inside the step, so anything its constructor throws becomes this
                    // step's failure.
                    settings = std::make_unique<TBrixholtIni>(nullptr);
                    ALines << QStringLiteral("ConnStr: ") +
                                  Masked(settings->BaseConnectionString());
                    const QString overlay = settings->ConnectionStringOverlay();
                    ALines << QStringLiteral("overlay: ") +
                                  (overlay.isEmpty() ? QStringLiteral("(none)") : Masked(overlay));
                    ALines << QStringLiteral("in use: ") + Masked(settings->ConnectionString());
                }) &&
        RunStep(diagnosis, QStringLiteral("Login to the site database"),
                [&](QStringList& ALines) { site = LogIn(settings->ConnectionString(), ALines); }) &&
        RunStep(diagnosis, QStringLiteral("ConnectLib row of ") + ProgramID,
                [&](QStringList& ALines) {
                    TMSQuery row(nullptr);
                    row.SetConnection(site.get());
                    // ProgramID goes through SqlStringLiteral rather than being spliced in raw; a
                    // missing row fails the step with its own message.
                    row.SetSQL(QStringLiteral("SELECT ConnString, UseInitial FROM ConnectLib "
                                              "(readuncommitted) WHERE ProgramID = ") +
                               SqlStringLiteral(ProgramID));
                    row.Open();
                    if (row.IsEmpty())
                        throw Exception(QStringLiteral("ConnectLib has no row for ") + ProgramID);
                    const bool useInitial = row.FieldByName(u"UseInitial").AsBoolean();
                    const QString stored = row.FieldByName(u"ConnString").AsString();
                    ALines << QStringLiteral("UseInitial: ") +
                                  (useInitial ? QStringLiteral("True (the site's own string)")
                                              : QStringLiteral("False"))
                           << QStringLiteral("ConnString: ") +
                                  (stored.isEmpty() ? QStringLiteral("(empty)") : Masked(stored));
                }) &&
        RunStep(diagnosis, QStringLiteral("Connection string of ") + ProgramID,
                [&](QStringList& ALines) {
                    TBxConfigInfo info(nullptr);
                    // This string comes from TBxConfigInfo, not from the row read above; a string
                    // of only whitespace fails the step.
                    programString = info.GetConnectString(ProgramID);
                    if (programString.trimmed().isEmpty())
                        throw Exception(
                            QStringLiteral("ConnectLib gives no connection string for ") +
                            ProgramID);
                    ALines << QStringLiteral("in use: ") + Masked(programString);
                });
    // Runs only when all five steps before it succeeded; the returned connection is discarded, so
    // it is destroyed when the lambda returns.
    if (ok)
        RunStep(diagnosis, QStringLiteral("Login to the database of ") + ProgramID,
                [&](QStringList& ALines) { LogIn(programString, ALines); });
    return diagnosis;
}
