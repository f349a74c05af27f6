#include "QtPrinters.h"
#include "SiteTestSupport.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

TEST(Connection, OpensTheSessionAndSendsNoLockTimeoutWhenNotPositive) {
    TSiteServer& site = GeneralSite();
    const size_t mark = EventMark(site);
    auto connection = SiteConnection(site);
    connection->Connect();
    EXPECT_TRUE(connection->Connected());
    EXPECT_TRUE(StatementsSince(site, mark).empty());
    connection->Disconnect();
    EXPECT_FALSE(connection->Connected());
}

TEST(Connection, SendsAPositiveLockTimeoutAfterConnecting) {
    TSiteServer& site = GeneralSite();
    const size_t mark = EventMark(site);
    TMSConnection connection(nullptr);
    EXPECT_EQ(connection.Options()->DefaultLockTimeout(), 2000);
    connection.SetConnectString(site.ConnectString());
    connection.Connect();
    const std::vector<QJsonObject> statements = StatementsSince(site, mark);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].value("sql").toString(), "SET LOCK_TIMEOUT 2000");
}

} // namespace
