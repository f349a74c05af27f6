/*
 * Runs TMSConnection against a test site server. GeneralSite() is a shared server, and EventMark
 * and StatementsSince read its event log from a mark, so each test sees only what it caused. The
 * tests cover connecting and disconnecting, the lock timeout sent after login, the messages for a
 * closed port, a login that never answers, a refused login and failed Windows authentication, how
 * a new connect string resets settings, and when a stored Connected=True opens on load.
 */
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"
#include "site/launcher/LoopbackPort.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include "platform/components/StoredDescription.h"
#include "platform/data/DataClasses.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// No statement at all may follow the mark: the login does not appear as a statement, and with a
// lock timeout that is not positive nothing else is sent.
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
    // A fresh connection defaults to 2000, which is positive, so exactly one statement follows the
    // login. SET LOCK_TIMEOUT takes milliseconds.
    EXPECT_EQ(connection.Options()->DefaultLockTimeout(), 2000);
    connection.SetConnectString(site.ConnectString());
    connection.Connect();
    const std::vector<QJsonObject> statements = StatementsSince(site, mark);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].value("sql").toString(), "SET LOCK_TIMEOUT 2000");
}

TEST(Connection, AClosedPortFailsNamingTheServer) {
    TMSConnection connection(nullptr);
    const QString server = QStringLiteral("127.0.0.1,%1").arg(UnusedLoopbackPort());
    connection.SetConnectString("Data Source=" + server + ";User ID=u;Password=Secret-7");
    const QString message = DatabaseErrorOf([&] { connection.Connect(); });
    EXPECT_TRUE(message.startsWith("Cannot connect to server " + server + ":\n"))
        << message.toStdString();
    EXPECT_FALSE(message.contains("Secret-7"));
    EXPECT_FALSE(connection.Connected());
}

TEST(Connection, AServerThatNeverAnswersTheLoginFailsAfterTheConnectTimeout) {
    TSiteServer site(QStringLiteral("general.json"));
    // "hang-login" makes this server, kept apart from the shared GeneralSite, accept the socket
    // but never answer the login. Only the Connect Timeout of 2 seconds ends the attempt.
    ASSERT_EQ(site.Command("hang-login"), "ok");
    TMSConnection connection(nullptr);
    connection.SetConnectString(site.ConnectString() + ";Connect Timeout=2");
    const QString message = DatabaseErrorOf([&] { connection.Connect(); });
    EXPECT_TRUE(message.startsWith("Cannot connect to server 127.0.0.1,")) << message.toStdString();
    EXPECT_FALSE(connection.Connected());
}

TEST(Connection, ARefusedLoginCarriesTheServersMessageAndNoPassword) {
    TSiteServer& site = GeneralSite();
    TMSConnection connection(nullptr);
    // The quoted password holds ";" and Secret-7. The message must carry the server's refusal, but
    // neither the password nor the driver's "[FreeTDS]" prefix.
    connection.SetConnectString(site.ConnectString() + ";Password='Wrong;Secret-7'");
    const QString message = DatabaseErrorOf([&] { connection.Connect(); });
    EXPECT_TRUE(message.contains("Login failed for user 'quillon'.")) << message.toStdString();
    EXPECT_FALSE(message.contains("Secret-7"));
    EXPECT_FALSE(message.contains("[FreeTDS]"));
}

TEST(Connection, WindowsAuthenticationThatFailsSaysItNeedsKerberos) {
    TSiteServer& site = GeneralSite();
    TMSConnection connection(nullptr);
    // No user or password: Integrated Security alone, with the wait capped at 5 seconds.
    connection.SetConnectString(
        QStringLiteral("Data Source=127.0.0.1,%1;Integrated Security=SSPI;Connect Timeout=5")
            .arg(site.Port()));
    const QString message = DatabaseErrorOf([&] { connection.Connect(); });
    EXPECT_TRUE(message.contains("Kerberos")) << message.toStdString();
}

// SetConnectString replaces every connection-string setting. Those it does not name fall back to
// their defaults: Server empty, timeout 15, Provider prAuto. The lock timeout is not in the text
// and keeps -1. ConnectString then follows later setters, with Data Source placed before Initial
// Catalog.
TEST(Connection, ANewConnectStringResetsEverySettingItDoesNotName) {
    TMSConnection connection(nullptr);
    connection.SetServer("old");
    connection.SetConnectionTimeout(99);
    connection.Options()->SetProvider(TOLEDBProvider::prNativeClient);
    connection.Options()->SetDefaultLockTimeout(-1);
    connection.SetConnectString("Initial Catalog=RMS");
    EXPECT_EQ(connection.Server(), "");
    EXPECT_EQ(connection.Database(), "RMS");
    EXPECT_EQ(connection.ConnectionTimeout(), 15);
    EXPECT_EQ(connection.Options()->Provider(), TOLEDBProvider::prAuto);
    EXPECT_EQ(connection.Options()->DefaultLockTimeout(), -1); // not a connection-string setting
    EXPECT_EQ(connection.ConnectString(), "Initial Catalog=RMS");
    connection.SetServer("db");
    EXPECT_EQ(connection.ConnectString(), "Data Source=db;Initial Catalog=RMS");
    // A malformed text changes nothing.
    DatabaseErrorOf([&] { connection.SetConnectString("Data Source=x;Provider=Nope"); });
    EXPECT_EQ(connection.Server(), "db");
}

TEST(Connection, AStoredConnectedOpensOnLoadOnlyWhileKeepDesignConnected) {
    RegisterDataClasses();
    TSiteServer& site = GeneralSite();
    // %1 takes KeepDesignConnected and %2 the password, both filled by the two-string arg call.
    // The following arg fills %3 with the port.
    const QString description = QStringLiteral(R"(object db: TMSConnection
  Options.DefaultLockTimeout = -1
  Options.KeepDesignConnected = %1
  Username = 'quillon'
  Password = '%2'
  Server = '127.0.0.1,%3'
  Database = 'RMS'
  Connected = True
  object qry: TMSQuery
    Connection = db
    SQL = 'SELECT 1 AS One'
    Active = True
  end
end)");
    // With KeepDesignConnected False, the stored Connected and Active are not applied on load.
    // With True, both the connection and the query open.
    for (const bool keep : {false, true}) {
        std::unique_ptr<TComponent> root(ReadComponent(
            description.arg(keep ? "True" : "False", TSiteServer::Password).arg(site.Port()),
            nullptr));
        auto* db = dynamic_cast<TMSConnection*>(root.get());
        ASSERT_NE(db, nullptr);
        auto* query = dynamic_cast<TMSQuery*>(db->FindComponent(u"qry"));
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(db->Connected(), keep);
        EXPECT_EQ(query->Active(), keep);
        // Not stored as connected or open: the first use opens both.
        query->Open();
        EXPECT_TRUE(db->Connected());
    }
}

} // namespace
