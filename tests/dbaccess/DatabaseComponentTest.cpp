/*
 * Tests TBxSQLDatabase as a component. It checks the defaults, the connection string looked up by
 * program name through a linked configuration info, and a fresh lookup on every connect. It also
 * checks unlinking when the info is destroyed, stored text read and written back, and the data
 * sets the database creates. TScriptedConfigInfo answers with a string the test sets and records
 * each program ID it is asked for, so a test can check both the result and the number of lookups.
 * The fixture gives the faked OS an executable and a settings file, so configuration infos can be
 * created, and points Answer at the lock site's RMS database.
 */
#include "config/BrixholtCfg.h"
#include "dbaccess/DbAccessClasses.h"
#include "tests/dbaccess/LockTestSupport.h"

#include "platform/components/StoredDescription.h"
#include "platform/os/FakeOsServices.h"

#include <gtest/gtest.h>

namespace {

// A configuration info whose answers a test sets, and which counts the
// connection strings it was asked for.
class TScriptedConfigInfo final : public TBxCustomConfigInfo {
public:
    using TBxCustomConfigInfo::TBxCustomConfigInfo;

    // Builds the class record once, in a function-local static. The record names this class, has
    // TBxCustomConfigInfo as its parent and has a factory that creates the class for a given
    // owner.
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info{
            QStringLiteral("TScriptedConfigInfo"),
            &TBxCustomConfigInfo::StaticClassInfo(),
            {},
            [](TComponent* AOwner) -> TComponent* { return new TScriptedConfigInfo(AOwner); }};
        return info;
    }
    // Returns the same record as StaticClassInfo, so type checks done through the record see this
    // class.
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Returned for every non-empty program ID.
    QString Answer;
    // When set, each lookup throws after it has recorded the ID, so a failed lookup still shows in
    // Asked.
    bool Fails = false;
    // Every program ID passed to GetConnectString, in call order, including empty IDs and lookups
    // that threw.
    QStringList Asked;

    QString GetConnectString(const QString& AProgramID) override {
        Asked.append(AProgramID);
        if (Fails)
            throw Exception("ConnectLib cannot be read");
        // An empty program ID yields an empty string whatever Answer holds.
        return AProgramID.isEmpty() ? QString() : Answer;
    }
    // Help and log paths embed the program ID, for example "help of RMS", so a test can see which
    // ID reached them.
    QString GetHelpPath(const QString& AProgramID) override { return "help of " + AProgramID; }
    QString GetLogPath(const QString& AProgramID) override { return "log of " + AProgramID; }
    void GetProgramList(QStringList&) override {}

protected:
    // These tests need no keyed values, so every lookup answers empty.
    QString LookupValue(const QString&, const QString&, const QString&) override { return {}; }
};

// A workstation with a settings file, so that configuration infos can be
// created.
class DatabaseComponent : public testing::Test {
protected:
    // Os and FOverride are declared before FInfo and are initialised first. The body therefore
    // runs with the faked OS already in place. The settings file is put in a Brixholt.Cfg folder
    // next to the executable's folder.
    DatabaseComponent() {
        Os.SetExecutable("D:\\Apps\\Brixholt.App\\Quillon.exe");
        Os.AddFile("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini",
                   "[DataProvider]\nConnStr=Data Source=site\n");
        FInfo = std::make_unique<TScriptedConfigInfo>(nullptr);
        // Answer is a real connection string to the site's RMS database, so a database linked to
        // this info can actually connect.
        FInfo->Answer = LockSite().ConnectString("RMS");
    }

    TFakeOsServices Os;
    // Sends OS calls to Os for the fixture's lifetime. It is declared after Os, so it is destroyed
    // before Os.
    TOsServicesOverride FOverride{Os};
    std::unique_ptr<TScriptedConfigInfo> FInfo;
    TScriptedConfigInfo& Info() { return *FInfo; }
};

// A new database does not prompt, sends no lock timeout (-1) and does not stay connected at design
// time. It links the owner's configuration info only when the owner is designing.
TEST_F(DatabaseComponent, ANewComponentNeverPromptsSendsNoLockTimeoutAndLinksNothing) {
    TComponent owner(nullptr);
    auto* info = new TScriptedConfigInfo(&owner);
    TBxSQLDatabase database(&owner);
    EXPECT_FALSE(database.LoginPrompt());
    EXPECT_EQ(database.Options()->DefaultLockTimeout(), -1);
    EXPECT_FALSE(database.Options()->KeepDesignConnected());
    EXPECT_EQ(database.BxVersion(), "2.1");
    // info is owned by owner, but owner is not designing yet, so nothing is linked.
    EXPECT_EQ(database.BxConfigInfo(), nullptr);
    // With no linked info, help and log paths are empty.
    EXPECT_EQ(database.HelpFilePath(), "");
    EXPECT_EQ(database.LogFilePath(), "");

    // While designing, the first configuration info of the owner is linked.
    owner.SetDesigning(true);
    TBxSQLDatabase designed(&owner);
    EXPECT_EQ(designed.BxConfigInfo(), info);
    // Help and log paths are taken from the linked info for the program name.
    designed.SetProgramName("RMS");
    EXPECT_EQ(designed.HelpFilePath(), "help of RMS");
    EXPECT_EQ(designed.LogFilePath(), "log of RMS");
}

TEST_F(DatabaseComponent, TheConnectionStringFollowsTheProgramNameAndTheLink) {
    TBxSQLDatabase database(nullptr);
    database.SetConnectString("Data Source=byhand;Initial Catalog=Hand");
    database.SetProgramName("RMS"); // no link: untouched
    // The Database property comes from the Initial Catalog of the string set by hand.
    EXPECT_EQ(database.Database(), "Hand");
    // Linking asks the info for the current program name's string, and the answer replaces the one
    // set by hand.
    database.SetBxConfigInfo(&Info());
    EXPECT_EQ(database.ConnectString(), Info().Answer);
    EXPECT_EQ(Info().Asked, QStringList{"RMS"});
    database.SetBxConfigInfo(&Info()); // the same again: a new lookup
    EXPECT_EQ(Info().Asked.size(), 2);

    // With a link in place, emptying the program name empties the connection string.
    database.SetProgramName("");
    EXPECT_EQ(database.ConnectString(), "");
    database.SetConnectString("Data Source=byhand");
    database.SetProgramName(""); // empty to empty changes nothing
    EXPECT_EQ(database.ConnectString(), "Data Source=byhand");
    database.SetBxConfigInfo(nullptr); // without a program name nothing is cleared
    EXPECT_EQ(database.ConnectString(), "Data Source=byhand");
    database.SetBxConfigInfo(&Info());
    database.SetProgramName("RMS");
    // Unlinking while a program name is set clears the connection string.
    database.SetBxConfigInfo(nullptr);
    EXPECT_EQ(database.ConnectString(), "");
    // None of these changes turned login prompting on.
    EXPECT_FALSE(database.LoginPrompt());
}

// Connect looks the string up each time, so changing Answer between connects sends the next login
// to another database. The site's event log records the database of each login.
TEST_F(DatabaseComponent, EveryConnectFetchesTheConnectionStringAgain) {
    TBxSQLDatabase database(nullptr);
    database.SetProgramName("RMS");
    database.SetBxConfigInfo(&Info());
    // Drops the lookup made by SetBxConfigInfo, so only the lookups made by Connect are counted.
    Info().Asked.clear();
    // Marks the current end of the site's event log. Only events after the mark are read below.
    const size_t mark = EventMark(LockSite());
    database.Connect();
    database.Disconnect();
    // Switches the answer to the Offense database, which the next Connect must pick up.
    Info().Answer = LockSite().ConnectString("Offense");
    database.Connect();
    EXPECT_EQ(Info().Asked, QStringList({"RMS", "RMS"}));
    QStringList databases;
    for (const QJsonObject& login : EventsSince(LockSite(), mark, "login"))
        databases.append(login.value("database").toString());
    EXPECT_EQ(databases, QStringList({"RMS", "Offense"}));
    database.Disconnect();

    // A failed lookup ends the connect before the server is asked.
    Info().Fails = true;
    // Waits until the earlier session has ended, so none of its events arrive after the next mark.
    ASSERT_TRUE(LockSite().WaitForSessions(0));
    const size_t before = EventMark(LockSite());
    EXPECT_THROW(database.Connect(), Exception);
    EXPECT_FALSE(database.Connected());
    // The event log did not grow, so no login was attempted.
    EXPECT_EQ(EventMark(LockSite()), before);
}

// Destroying a linked info must unlink it. The string and help path it supplied are emptied as
// well.
TEST_F(DatabaseComponent, ADestroyedConfigurationInfoIsUnlinked) {
    TBxSQLDatabase database(nullptr);
    // Created without an owner, so only delete destroys it, and the database learns of that
    // through notification.
    auto* info = new TScriptedConfigInfo(nullptr);
    info->Answer = Info().Answer;
    database.SetBxConfigInfo(info);
    database.SetProgramName("RMS");
    delete info;
    EXPECT_EQ(database.BxConfigInfo(), nullptr);
    EXPECT_EQ(database.ConnectString(), "");
    EXPECT_EQ(database.HelpFilePath(), "");
}

// While the text is read, the database marked Connected does not connect and the query marked
// Active does not open. The connection opens when the query is first opened.
TEST_F(DatabaseComponent, AStoredConnectedConnectionWaitsForItsFirstQuery) {
    RegisterDbAccessClasses();
    const QString text =
        "object fmMain: TComponent\n"
        "  object dbOffense: TBxSQLDatabase\n"
        "    ConnectString = '" +
        LockSite().ConnectString("RMS") +
        "'\n"
        "    Connected = True\n"
        "  end\n"
        "  object qryOffense: TBxMSQuery\n"
        "    Connection = dbOffense\n"
        "    SQL = 'SELECT OffenseNo FROM dbo.Offense WHERE UniqueKey = ''12345'''\n"
        "    Active = True\n"
        "  end\n"
        "end\n";
    TComponent form(nullptr);
    // Reads the stored children into the existing form, so FindComponent finds them by their
    // stored names.
    ReadComponentInto(text, form);
    auto* database = dynamic_cast<TBxSQLDatabase*>(form.FindComponent(u"dbOffense"));
    auto* query = dynamic_cast<TBxMSQuery*>(form.FindComponent(u"qryOffense"));
    ASSERT_TRUE(database && query);
    EXPECT_FALSE(database->Connected());
    EXPECT_FALSE(query->Active());
    query->Open();
    EXPECT_TRUE(database->Connected());
    // This is the offense number of the fixture's offense with key 12345.
    EXPECT_EQ(query->Fields(0).AsString(), "2026-000123");
}

// CreateDataSet returns a TBxMSQuery that is bound to this database and is designing like the
// database's owner.
TEST_F(DatabaseComponent, CreatedDataSetsAreTheSuitesQueries) {
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    TBxSQLDatabase database(&owner);
    // The created data set has no owner, so the test owns it through unique_ptr.
    std::unique_ptr<TCustomMSDataSet> query(database.CreateDataSet(nullptr));
    ASSERT_NE(dynamic_cast<TBxMSQuery*>(query.get()), nullptr);
    EXPECT_EQ(query->Connection(), &database);
    EXPECT_TRUE(query->ComponentState().testFlag(TComponentStateFlag::csDesigning));
}

// The stored provider is written back in the form it was read in.
TEST_F(DatabaseComponent, TheStoredProviderRoundTrip) {
    RegisterDbAccessClasses();
    struct TCase {
        const char* Stored;      // the value after "Options.Provider = "
        TOLEDBProvider Provider; // as read
        const char* Written;     // the line written back, "" for none
    };
    // A named identifier is written back as it is, except prAuto, which writes nothing. Quoted
    // provider text is written back in upper case, except plain 'SQLOLEDB', which reads as prAuto
    // and writes nothing. For example, 'sqlncli10.1' reads as prNativeClient and writes
    // 'SQLNCLI10.1'.
    const TCase cases[] = {
        {"prSQL", TOLEDBProvider::prSQL, "Options.Provider = prSQL"},
        {"prAuto", TOLEDBProvider::prAuto, ""},
        {"'SQLOLEDB.1'", TOLEDBProvider::prSQL, "Options.Provider = 'SQLOLEDB.1'"},
        {"'SQLOLEDB'", TOLEDBProvider::prAuto, ""},
        {"'sqlncli10.1'", TOLEDBProvider::prNativeClient, "Options.Provider = 'SQLNCLI10.1'"},
        {"'SQLNCLI11.1'", TOLEDBProvider::prNativeClient, "Options.Provider = 'SQLNCLI11.1'"},
        {"'MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.5'", TOLEDBProvider::prCompact,
         "Options.Provider = 'MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.5'"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        const QString text =
            QStringLiteral("object db: TBxSQLDatabase\n  Options.Provider = %1\nend\n")
                .arg(QLatin1String(c.Stored));
        std::unique_ptr<TComponent> read(ReadComponent(text, nullptr));
        auto* database = static_cast<TBxSQLDatabase*>(read.get());
        EXPECT_EQ(database->Options()->Provider(), c.Provider);
        QString written;
        // The last line that mentions Provider wins. With none, written stays empty, which is what
        // the "" cases expect.
        for (const QString& line : WriteComponent(*database).split('\n'))
            if (line.contains("Provider"))
                written = line.trimmed();
        EXPECT_EQ(written, QLatin1String(c.Written));
    }
    // The version a text names, and nc2005 kept where it names none.
    TBxSQLDatabase database(nullptr);
    database.Options()->SetNativeClientVersion(TNativeClientVersion::nc2005);
    database.Options()->SetProviderFromText("SQLNCLI.1");
    EXPECT_EQ(database.Options()->NativeClientVersion(), TNativeClientVersion::nc2005);
    database.Options()->SetProviderFromText("SQLNCLI10.1");
    EXPECT_EQ(database.Options()->NativeClientVersion(), TNativeClientVersion::nc2008);
    // Choosing a Compact provider sets the Compact version and resets the Native Client version to
    // ncAuto.
    database.Options()->SetProviderFromText("MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.0");
    EXPECT_EQ(database.Options()->CompactVersion(), TCompactVersion::cv30);
    EXPECT_EQ(database.Options()->NativeClientVersion(), TNativeClientVersion::ncAuto);

    // Provider is registered as a property of the Options class.
    EXPECT_NE(database.Options()->ClassInfo().FindProperty(u"Provider"), nullptr);
    // Reading an unknown identifier must throw an Exception whose message names it. Reaching
    // ADD_FAILURE means it was accepted.
    try {
        delete ReadComponent("object db: TBxSQLDatabase\n  Options.Provider = prOdbc\nend\n",
                             nullptr);
        ADD_FAILURE() << "an unknown provider identifier was read";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().contains("prOdbc")) << error.Message().toStdString();
    }
}

} // namespace
