#pragma once

#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"
#include "tests/site/OdbcClient.h"
#include "tests/support/ProgramSite.h"
#include "tests/support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <memory>

// A site server with the general fixture, as freshly started, and a connected client. One
// server serves the whole program, restored before each test: starting one takes longer
// than most tests.
class SiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Site = &ProgramSite(QStringLiteral("general.json"));
        ASSERT_NO_THROW(Site->Restore());
        ASSERT_TRUE(Succeeded(Client.Connect(Site->OdbcConnectString())))
            << OdbcErrorText(Client.Errors()).toStdString();
    }

    // Runs a statement that must succeed (SQL_NO_DATA counts: statements without a row count answer
    // so).
    void Run(TOdbcConnection& AConnection, const QString& ASql) {
        TOdbcStatement statement(AConnection);
        const SQLRETURN result = statement.ExecDirect(ASql);
        ASSERT_TRUE(Succeeded(result) || result == SQL_NO_DATA)
            << ASql.toStdString() << ": " << statement.ErrorText().toStdString();
    }

    // The rows of a query that must succeed.
    std::vector<TOdbcRow> Select(TOdbcConnection& AConnection, const QString& ASql) {
        TOdbcStatement statement(AConnection);
        const SQLRETURN result = statement.ExecDirect(ASql);
        EXPECT_TRUE(Succeeded(result))
            << ASql.toStdString() << ": " << statement.ErrorText().toStdString();
        return Succeeded(result) ? statement.Rows() : std::vector<TOdbcRow>{};
    }

    // The events of one kind in the server's log.
    std::vector<QJsonObject> EventsOf(const QString& AKind) const {
        return EventsSince(*Site, 0, AKind);
    }

    TSiteServer* Site = nullptr;
    TOdbcConnection Client;
};

inline TOdbcValue Text(const char* AUtf8) {
    return QString::fromUtf8(AUtf8);
}
