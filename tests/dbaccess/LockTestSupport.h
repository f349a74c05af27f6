#pragma once

#include "dbaccess/BxMSAccess.h"
#include "dbaccess/BxSQLDatabase.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"
#include "tests/support/DatabaseErrors.h"
#include "tests/support/QtPrinters.h"

#include "platform/os/OsServices.h"

#include <QJsonArray>
#include <QStringList>
#include <memory>

// One stand-in with the lock fixture (fixtures/locks.json) for the whole
// test program.
TSiteServer& LockSite();

// Rows of a SQLite query on the server's own database.
QJsonArray SiteRows(TSiteServer& ASite, const QString& ASqliteText);
// The names of the tables in the server's tempdb: the locks held now.
QStringList LockTables(TSiteServer& ASite);
// The one row of a lock table, column by column.
QJsonArray LockRow(TSiteServer& ASite, const QString& ATableName);

// An unconnected suite connection to ASite's database ADatabase.
std::unique_ptr<TBxSQLDatabase> SiteDatabase(TSiteServer& ASite,
                                             const QString& ADatabase = QStringLiteral("RMS"));
// An open query of the offense with key AKey (every offense when AKey is
// empty) on AConnection, in key order.
std::unique_ptr<TBxMSQuery> OpenOffense(TMSConnection& AConnection, const QString& AKey = {});

// The operating system as a test wants it seen: its user, computer and
// executable; no drives.
class TNamedOs final : public TOsServices {
public:
    QString User = QStringLiteral("tester");
    QString Computer = QStringLiteral("TESTPC");
    QString Executable = QStringLiteral("C:\\Program Files\\Brixholt\\Quillon.exe");

    QString ExecutableFileName() const override { return Executable; }
    QString NativePath(const QString&) const override { return {}; }
    TDriveType DriveType(const QString&) const override { return TDriveType::NoRootDir; }
    QString UniversalName(const QString&) const override { return {}; }
    QString CurrentFolder() const override { return QStringLiteral("C:\\"); }
    QString UserName() const override { return User; }
    QString ComputerName() const override { return Computer; }
};

// The EBxDBLockError that AAction raises; fails the test when it raises
// none or another error.
EBxDBLockError LockErrorOf(const std::function<void()>& AAction);
