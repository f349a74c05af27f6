/*
 * Builds the Help > About text as lines joined by newlines: the program's version, the Qt version,
 * the ODBC driver manager's version, the driver's name and version, and the settings file found.
 * The driver line asks the connection for server info only when there is a retrieval, no fetch is
 * using it and it is connected. Otherwise it says why the version is missing.
 */
#include "app/AboutText.h"

#include "config/SettingsLocator.h"
#include "dbaccess/BxSQLDatabase.h"
#include "retrieval/RecordRetrieval.h"

#include "platform/data/OdbcSession.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString SettingsFileInUse() {
    // Any std::exception from the settings lookup becomes "none found", so the About text is still
    // built.
    try {
        return ShownFileName(FindSettingsFile(QString()));
    } catch (const std::exception&) {
        return QStringLiteral("none found");
    }
}

QString DriverText(const TRecordRetrieval* ARetrieval, bool AIdle) {
    // The checks run in order (no retrieval, a fetch running, not connected), and ServerInfo is
    // asked for only after all three pass.
    if (!ARetrieval)
        return QStringLiteral("FreeTDS (not used: files only)");
    // The connection is the fetch's while one runs, even one cancelled that
    // the driver has not let go of yet.
    if (!AIdle)
        return QStringLiteral("FreeTDS (its version shows once the fetch has ended)");
    TBxSQLDatabase& connection = ARetrieval->dbOffense();
    if (!connection.Connected())
        return QStringLiteral("FreeTDS (its version shows once the site is connected)");
    const TOdbcServerInfo info = connection.ServerInfo();
    return info.DriverName + u' ' + info.DriverVersion;
}

} // namespace

QString AboutText(const TRecordRetrieval* ARetrieval, bool AIdle) {
    const QString version = QCoreApplication::applicationVersion();
    // An empty application version, one never set, shows as "(development)".
    return QStringList{
        QStringLiteral("Quillon %1")
            .arg(version.isEmpty() ? QStringLiteral("(development)") : version),
        QStringLiteral("Checks crime-reporting submission records."),
        QString(),
        QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("ODBC driver manager: unixODBC %1").arg(OdbcDriverManagerVersion()),
        QStringLiteral("ODBC driver: ") + DriverText(ARetrieval, AIdle),
        QStringLiteral("Settings file: ") + SettingsFileInUse(),
    }
        .join(u'\n');
}
