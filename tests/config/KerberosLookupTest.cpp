#include "config/BxConfigInfo.h"
#include "platform/data/MSConnection.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"
#include "site/launcher/TestKdc.h"
#include "tests/config/FakeMachine.h"

#include <memory>

namespace {

// A workstation whose settings file names the site's configuration database,
// and a ConnectLib row for RMS of its own, one of them asking for Windows
// authentication: each connection signs in as its own string says.
class KerberosLookup : public FakeMachine {
protected:
    static void SetUpTestSuite() {
        Kdc = std::make_unique<TTestKdc>();
        Site = std::make_unique<TSiteServer>(
            QStringLiteral("general.json"), QStringList{QStringLiteral("--keytab"), Kdc->Keytab()});
        Kdc->AddService(Site->Port());
    }
    static void TearDownTestSuite() {
        Site.reset();
        Kdc.reset();
    }

    void SetUp() override {
        Os.SetExecutable(Q("D:\\Apps\\Brixholt.App\\Quillon.exe"));
        Kdc->Kinit();
    }

    static QString Integrated() {
        return QStringLiteral(
                   "Data Source=127.0.0.1,%1;Initial Catalog=RMS;Integrated Security=SSPI")
            .arg(Site->Port());
    }

    // The logins of the ConnectLib lookup and of the RMS connection, in that
    // order, for a settings file with ASiteString and an RMS row of ARowString.
    std::vector<QJsonObject> LoginsOfLookupAndConnect(const QString& ASiteString,
                                                      const QString& ARowString) {
        Os.AddFile(Q("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"),
                   "[DataProvider]\nConnStr=" + ASiteString.toUtf8() + "\n");
        Site->Query("UPDATE RMS.ConnectLib SET UseInitial = 0, ConnString = '" + ARowString +
                    "' WHERE ProgramID = 'RMS'");
        const size_t mark = EventMark(*Site);
        TBxConfigInfo info(nullptr);
        TMSConnection connection(nullptr);
        connection.SetConnectString(info.GetConnectString(Q("RMS")));
        connection.Connect();
        return EventsSince(*Site, mark, QStringLiteral("login"));
    }

    static inline std::unique_ptr<TTestKdc> Kdc;
    static inline std::unique_ptr<TSiteServer> Site;
};

TEST_F(KerberosLookup, ARowWithSspiUnderASiteStringWithAPasswordSignsInWithTheTicket) {
    const std::vector<QJsonObject> logins =
        LoginsOfLookupAndConnect(Site->ConnectString(), Integrated());
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].value("user").toString(), TSiteServer::UserName);
    EXPECT_TRUE(logins[0].value("password_sent").toBool());
    EXPECT_EQ(logins[1].value("user").toString(), TTestKdc::UserPrincipal());
    EXPECT_TRUE(logins[1].value("integrated").toBool());
    EXPECT_FALSE(logins[1].value("password_sent").toBool());
}

TEST_F(KerberosLookup, ASiteStringWithSspiLooksUpWithTheTicketAndARowWithAPasswordSignsInWithIt) {
    const std::vector<QJsonObject> logins =
        LoginsOfLookupAndConnect(Integrated(), Site->ConnectString());
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].value("user").toString(), TTestKdc::UserPrincipal());
    EXPECT_FALSE(logins[0].value("password_sent").toBool());
    EXPECT_EQ(logins[1].value("user").toString(), TSiteServer::UserName);
    EXPECT_FALSE(logins[1].value("integrated").toBool());
}

} // namespace
