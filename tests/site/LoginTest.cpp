/*
 * Checks that each login and each logout reaches the site server's event log and session count.
 * The fixture's Client and a second connection make two logins; disconnecting both leaves zero
 * sessions and two logouts.
 */
#include "tests/site/SiteFixture.h"

TEST_F(SiteTest, LoginIsLoggedAndCounted) {
    TOdbcConnection second;
    EXPECT_EQ(second.Connect(Site->OdbcConnectString()),
              SQL_SUCCESS); // the server's greetings are no warning
    second.Disconnect();
    ASSERT_TRUE(Site->WaitForSessions(1));
    EXPECT_EQ(Site->OpenSessions(), 1);
    const auto logins = EventsOf(QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].value(QStringLiteral("user")).toString(), TSiteServer::UserName);
    EXPECT_EQ(logins[0].value(QStringLiteral("database")).toString(), QStringLiteral("RMS"));
    Client.Disconnect();
    EXPECT_TRUE(Site->WaitForSessions(0));
    EXPECT_EQ(EventsOf(QStringLiteral("logout")).size(), 2u);
}
