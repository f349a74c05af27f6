/*
 * Implements the lock tests' helpers against one shared site server. SiteRows sends SQLite text to
 * the server and expects "ok " followed by a JSON array. On any other reply it records a test
 * failure and returns an empty array. LockTables lists tempdb's tables, which are the locks held,
 * and LockRow reads a lock table's single row. SiteDatabase and OpenOffense build an unconnected
 * database and an open offense query. LockErrorOf runs an action and returns the lock error it
 * raises.
 */
#include "tests/dbaccess/LockTestSupport.h"

#include "tests/support/ProgramSite.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TSiteServer& LockSite() {
    return ProgramSite(QStringLiteral(QUILLON_LOCK_FIXTURE));
}

QJsonArray SiteRows(TSiteServer& ASite, const QString& ASqliteText) {
    const QString reply = ASite.Query(ASqliteText);
    if (!reply.startsWith(QStringLiteral("ok "))) {
        ADD_FAILURE() << "the site refused \"" << ASqliteText.toStdString()
                      << "\": " << reply.toStdString();
        return {};
    }
    // mid(3) skips "ok ". A reply that is not a JSON array gives an empty array.
    return QJsonDocument::fromJson(reply.mid(3).toUtf8()).array();
}

QStringList LockTables(TSiteServer& ASite) {
    QStringList names;
    for (const QJsonValue row : SiteRows(
             ASite, QStringLiteral("SELECT name FROM tempdb.sqlite_master WHERE type = 'table' "
                                   "ORDER BY name")))
        names.append(row.toArray().at(0).toString());
    return names;
}

QJsonArray LockRow(TSiteServer& ASite, const QString& ATableName) {
    const QJsonArray rows = SiteRows(ASite, QStringLiteral("SELECT * FROM tempdb.\"%1\"")
                                                .arg(QString(ATableName).replace('"', "\"\"")));
    // A lock table holds exactly one row. Any other count fails the test, and an empty table
    // returns an empty array.
    EXPECT_EQ(rows.size(), 1) << "rows in " << ATableName.toStdString();
    return rows.isEmpty() ? QJsonArray() : rows.at(0).toArray();
}

std::unique_ptr<TBxSQLDatabase> SiteDatabase(TSiteServer& ASite, const QString& ADatabase) {
    auto database = std::make_unique<TBxSQLDatabase>(nullptr);
    database->SetConnectString(ASite.ConnectString(ADatabase));
    return database;
}

std::unique_ptr<TBxMSQuery> OpenOffense(TMSConnection& AConnection, const QString& AKey) {
    auto query = std::make_unique<TBxMSQuery>(nullptr);
    query->SetConnection(&AConnection);
    if (AKey.isEmpty()) {
        query->SetSQL(QStringLiteral("SELECT * FROM dbo.Offense ORDER BY UniqueKey"));
    } else {
        query->SetSQL(QStringLiteral("SELECT * FROM dbo.Offense WHERE UniqueKey = :Key"));
        query->ParamByName(u"Key").SetAsString(AKey);
    }
    query->Open();
    return query;
}

EBxDBLockError LockErrorOf(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const EBxDBLockError& error) {
        return error;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "another error: " << error.what();
        // After recording the failure, returns an empty lock error so the caller can still read
        // its fields.
        return EBxDBLockError({}, {}, {}, {}, {}, {}, {}, {});
    }
    ADD_FAILURE() << "no EBxDBLockError";
    return EBxDBLockError({}, {}, {}, {}, {}, {}, {}, {});
}
