#include "SiteFixture.h"

TEST_F(SiteTest, LoginIsLoggedAndCounted) {
    EXPECT_EQ(Site->OpenSessions(), 1);
    const auto logins = EventsOf(QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].value(QStringLiteral("user")).toString(), TSiteServer::UserName);
    EXPECT_EQ(logins[0].value(QStringLiteral("database")).toString(), QStringLiteral("RMS"));
    Client.Disconnect();
    EXPECT_TRUE(Site->WaitForSessions(0));
    EXPECT_EQ(EventsOf(QStringLiteral("logout")).size(), 1u);
}
