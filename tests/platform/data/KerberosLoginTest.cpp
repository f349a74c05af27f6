/*
 * Tests Windows authentication through Kerberos against a test KDC and a site server holding the
 * service keys. The fixture starts one KDC and one site server for the whole suite and registers
 * the server's port as a service. Each test restarts the KDC and takes a new ticket for the user.
 * The tests check that a ticket login is used whatever user and password the string also names,
 * and that no password is sent. Failures must state their cause first: a missing or expired
 * ticket, an unreachable KDC, an unknown principal or a refused ticket.
 */
#include "platform/data/MSQuery.h"
#include "site/launcher/TestKdc.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A realm with its KDC, and a stand-in whose service principal the realm
// knows and whose keys its keytab holds. Each test starts with a fresh ticket
// for the user.
class KerberosLogin : public testing::Test {
protected:
    // The KDC comes first because Keytab() reads its keytab path for the server's options.
    // AddService then needs the server's port.
    static void SetUpTestSuite() {
        Kdc = std::make_unique<TTestKdc>();
        Site = std::make_unique<TSiteServer>(QStringLiteral("general.json"), Keytab());
        Kdc->AddService(Site->Port());
    }
    // Reset in the reverse order of creation.
    static void TearDownTestSuite() {
        Site.reset();
        Kdc.reset();
    }
    // A new start and ticket for each test, because failure cases destroy the ticket, expire it or
    // stop the KDC.
    void SetUp() override {
        Kdc->Start();
        Kdc->Kinit();
    }

    static QStringList Keytab() { return {QStringLiteral("--keytab"), Kdc->Keytab()}; }

    static std::unique_ptr<TMSConnection> Connection(const TSiteServer& ASite,
                                                     const QString& AItems) {
        auto connection = std::make_unique<TMSConnection>(nullptr);
        // -1, so no SET LOCK_TIMEOUT follows the login.
        connection->Options()->SetDefaultLockTimeout(-1);
        // The fixed items end with ";", so AItems can be appended as they are.
        connection->SetConnectString(
            QStringLiteral("Data Source=127.0.0.1,%1;Initial Catalog=RMS;Connect Timeout=5;")
                .arg(ASite.Port()) +
            AItems);
        return connection;
    }

    // Inline statics: one KDC and one server, shared as well by the parameterised fixture derived
    // from this class.
    static inline std::unique_ptr<TTestKdc> Kdc;
    static inline std::unique_ptr<TSiteServer> Site;
};

TEST_F(KerberosLogin, FetchesAndLocksARecordSignedInWithTheTicket) {
    const size_t mark = EventMark(*Site);
    auto first = Connection(*Site, QStringLiteral("Integrated Security=SSPI"));
    auto second = Connection(*Site, QStringLiteral("Integrated Security=SSPI"));

    TMSQuery query(nullptr);
    query.SetConnection(first.get());
    query.SetSQL("SELECT Name FROM dbo.Officer ORDER BY UniqueKey");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 5);

    const QString lock = QStringLiteral("CREATE TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.7] "
                                        "(UserName VARCHAR(30))");
    first->ExecSQL(lock);
    // A second session cannot take the lock the first holds, as over TLS.
    EXPECT_TRUE(DatabaseErrorOf([&] { second->ExecSQL(lock); }).contains("already an object"));

    const std::vector<QJsonObject> logins = EventsSince(*Site, mark, QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 2u);
    for (const QJsonObject& login : logins) {
        // Each login shows the user principal, is marked integrated, and sent no password.
        EXPECT_EQ(login.value("user").toString(), TTestKdc::UserPrincipal());
        EXPECT_TRUE(login.value("integrated").toBool());
        EXPECT_FALSE(login.value("password_sent").toBool());
    }
}

// A string that asks for Windows authentication signs in with the ticket,
// whatever user and password it also names: a ConnectLib row with SSPI laid
// over a site string with a user and password gives the first of these, a
// row with a user and password over a site string with SSPI the last.
TEST_F(KerberosLogin, AskedForInAnyFormItSendsTheTicketAndNeverAPassword) {
    // SSPI alone in its ODBC form, after a user and password, and before them: each must log in
    // with the ticket.
    const char* const strings[] = {
        "Trusted_Connection=Yes",
        "User ID=quillon;Password=Quillon-Site-1;Integrated Security=SSPI",
        "Integrated Security=SSPI;User ID=quillon;Password=Quillon-Site-1",
    };
    for (const char* items : strings) {
        SCOPED_TRACE(items);
        const size_t mark = EventMark(*Site);
        Connection(*Site, QString::fromLatin1(items))->Connect();
        const std::vector<QJsonObject> logins = EventsSince(*Site, mark, QStringLiteral("login"));
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].value("user").toString(), TTestKdc::UserPrincipal());
        EXPECT_FALSE(logins[0].value("password_sent").toBool());
    }
}

// Why a login with Windows authentication failed, said first, then the
// driver's own words.
struct TFailure {
    const char* Name;
    std::function<void(TTestKdc&)> Arrange;
    QString Cause; // the start of the message
};

void PrintTo(const TFailure& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

// Deriving from KerberosLogin keeps the suite setup and the per-test ticket. Arrange then breaks
// the ticket or the KDC after SetUp has run.
class IntegratedLoginFailure : public KerberosLogin,
                               public testing::WithParamInterface<TFailure> {};

TEST_P(IntegratedLoginFailure, SaysWhyBeforeTheDriversWordsAndSendsNoLogin) {
    const TFailure& c = GetParam();
    c.Arrange(*Kdc);
    const size_t mark = EventMark(*Site);
    const QString message = DatabaseErrorOf(
        [&] { Connection(*Site, QStringLiteral("Trusted_Connection=Yes"))->Connect(); });
    // The cause comes first, then a newline and the driver's "Cannot connect" text. No login event
    // may reach the server.
    EXPECT_TRUE(message.startsWith(c.Cause)) << message.toStdString();
    EXPECT_TRUE(message.contains("\nCannot connect to server 127.0.0.1,")) << message.toStdString();
    EXPECT_TRUE(EventsSince(*Site, mark, QStringLiteral("login")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegratedLoginFailure,
    testing::Values(
        TFailure{"no ticket", [](TTestKdc& AKdc) { AKdc.Kdestroy(); },
                 "No Kerberos ticket: Windows authentication needs one. Sign in to the domain or "
                 "run kinit, then try again."},
        TFailure{"an expired ticket", [](TTestKdc& AKdc) { AKdc.KinitExpired(); },
                 "The Kerberos ticket has expired. Sign in to the domain again or run kinit"},
        TFailure{"the KDC stopped", [](TTestKdc& AKdc) { AKdc.Stop(); },
                 "No Kerberos server (KDC) of the realm QUILLON.TEST can be reached."}));

TEST_F(KerberosLogin, AServerThatTheRealmDoesNotKnowIsNamedByItsServicePrincipal) {
    TSiteServer unknown(QStringLiteral("general.json"), Keytab());
    const QString message = DatabaseErrorOf(
        [&] { Connection(unknown, QStringLiteral("Integrated Security=SSPI"))->Connect(); });
    EXPECT_TRUE(message.startsWith("The Kerberos realm QUILLON.TEST does not know the server's "
                                   "service principal MSSQLSvc/127.0.0.1:" +
                                   QString::number(unknown.Port()) + ". "))
        << message.toStdString();
    EXPECT_TRUE(EventsSince(unknown, 0, QStringLiteral("login")).empty());
}

TEST_F(KerberosLogin, AServerWithoutTheKeyRefusesTheTicketAndKinitIsNotTheAdvice) {
    TSiteServer keyless(QStringLiteral("general.json"), Keytab());
    // AddService with false makes the port known to the realm while the server refuses the ticket.
    // The ticket itself is valid, so the message must not advise kinit, and the single login event
    // has ok false.
    Kdc->AddService(keyless.Port(), false);
    const QString message = DatabaseErrorOf(
        [&] { Connection(keyless, QStringLiteral("Integrated Security=SSPI"))->Connect(); });
    EXPECT_TRUE(message.startsWith(
        "The server refused the Kerberos ticket of " + TTestKdc::UserPrincipal() +
        " for MSSQLSvc/127.0.0.1:" + QString::number(keyless.Port()) + ": "))
        << message.toStdString();
    EXPECT_TRUE(message.contains("Login failed. The login is from an untrusted domain"))
        << message.toStdString();
    EXPECT_FALSE(message.contains("kinit")) << message.toStdString();
    const std::vector<QJsonObject> logins = EventsSince(keyless, 0, QStringLiteral("login"));
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_FALSE(logins[0].value("ok").toBool());
}

} // namespace
