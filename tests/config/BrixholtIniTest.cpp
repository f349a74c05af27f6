/*
 * Tests the TBrixholtIni settings component against a faked machine. Each SiteInstallation test
 * starts from an executable path, a fixed drive D and two settings files, then builds the
 * component and checks what it read, which errors it raises and how its two override switches
 * guard writes. Values come from the file the locator finds when the component is created. The
 * switches let a caller choose another file or set values by hand, and turning a switch off reads
 * the file again. The StoredSettings tests stream the component out and back in, checking what is
 * stored, in what order, and when a restore reads the file.
 */
#include "config/BrixholtIni.h"
#include "config/IniFileException.h"
#include "platform/components/StoredDescription.h"
#include "tests/config/FakeMachine.h"

#include <functional>
#include <memory>

namespace {

// The file the component finds on its own for this installation, as CreationReadsEverySetting
// checks; OtherIni is reached only through SetBrixholtIni while OverrideIniFileName is on.
const char* const SiteIni = "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini";
const char* const OtherIni = "D:\\Custom\\Other.ini";

// CRLF line ends, and a connection string that itself holds '=' and ';': the expected value keeps
// everything after the first '=' of its line.
const QByteArray SiteSettings = "[Paths]\r\n"
                                "HelpPath=D:\\Help\r\n"
                                "LogPath=D:\\Logs\r\n"
                                "LibPath=..\\Lib\r\n"
                                "[Paging]\r\n"
                                "Enabled=1\r\n"
                                "[Server]\r\n"
                                "ServerKey=K-42\r\n"
                                "[DataProvider]\r\n"
                                "ConnStr=Provider=SQLOLEDB;Data Source=S1;Initial Catalog=RMS\r\n";

// LF line ends and no Paging, Server or LibPath entries, so a switch to this file shows which
// values are read afresh.
const QByteArray OtherSettings = "[Paths]\nHelpPath=E:\\OtherHelp\n"
                                 "[DataProvider]\nConnStr=Data Source=Other\n";

// The workstation installation of the suite, on drive D.
class SiteInstallation : public FakeMachine {
protected:
    // FakeMachine's Os holds the executable path, the drive and the files; a test replaces a
    // file's content by adding it again under the same path.
    void SetUp() override {
        Os.SetExecutable(Q("D:\\Apps\\Brixholt.App\\Records\\Quillon.exe"));
        Os.SetDrive(u'D', TDriveType::Fixed);
        Os.AddFile(Q(SiteIni), SiteSettings);
        Os.AddFile(Q(OtherIni), OtherSettings);
    }
};

TEST_F(SiteInstallation, CreationReadsEverySetting) {
    TBrixholtIni settings(nullptr);
    EXPECT_EQ(settings.BrixholtIni(), Q(SiteIni));
    EXPECT_FALSE(settings.IsMobile());
    EXPECT_EQ(settings.HelpFilePath(), Q("D:\\Help"));
    EXPECT_EQ(settings.LogFilePath(), Q("D:\\Logs"));
    EXPECT_TRUE(settings.PagingEnabled());
    EXPECT_EQ(settings.ServerKey(), Q("K-42"));
    EXPECT_EQ(settings.LibPathUnexpanded(), Q("..\\Lib"));
    // The relative '..\\Lib' is resolved against the settings file's folder: one level up from
    // D:\\Apps\\Brixholt.Cfg gives D:\\Apps\\Lib.
    EXPECT_EQ(settings.LibPath(), Q("D:\\Apps\\Lib"));
    EXPECT_EQ(settings.ConnectionString(),
              Q("Provider=SQLOLEDB;Data Source=S1;Initial Catalog=RMS"));
}

TEST_F(SiteInstallation, PagingEnabledIsAnIntegerReadAsBoolean) {
    // Any nonzero integer counts as true, the prefixed forms 0x10 and $10 included; words, an
    // empty value and a missing key all give false.
    const std::pair<const char*, bool> cases[] = {
        {"Enabled=1", true},    {"Enabled=-1", true}, {"Enabled=0x10", true},
        {"Enabled=$10", true},  {"Enabled=0", false}, {"Enabled=True", false},
        {"Enabled=yes", false}, {"Enabled=", false},  {"", false},
    };
    for (const auto& [line, enabled] : cases) {
        // Each case overwrites the site file and builds a fresh component, because values are read
        // at creation; the DataProvider entry keeps creation from failing for want of a connection
        // string.
        Os.AddFile(Q(SiteIni), "[Paging]\n" + QByteArray(line) + "\n[DataProvider]\nConnStr=x\n");
        EXPECT_EQ(TBrixholtIni(nullptr).PagingEnabled(), enabled) << line;
    }
}

TEST_F(SiteInstallation, MissingConnectionStringNamesTheFile) {
    // The file as this machine names it, as every message names a file.
    const QString message = Q("Database connection information not found in ") +
                            Os.NativePath(Q(SiteIni)) + Q(" (DataProvider.ConnStr)");
    // Four ways to lack a usable ConnStr: an empty file, a value of blanks only, the key under the
    // wrong section, and a line with no '='.
    for (const char* content : {"", "[DataProvider]\nConnStr=  \t\n", "[Paths]\nConnStr=x\n",
                                "[DataProvider]\nConnStr\n"}) {
        Os.AddFile(Q(SiteIni), content);
        EXPECT_EQ(MessageOf<EIniFileException>([] { TBrixholtIni settings(nullptr); }), message)
            << content;
    }
}

// A failed switch of file still leaves the new file's values in place: HelpFilePath becomes E:\\H,
// and entries the new file lacks come back empty rather than kept from the site file.
TEST_F(SiteInstallation, WithoutConnectionStringTheOtherValuesAreStillRead) {
    TBrixholtIni settings(nullptr);
    settings.SetOverrideIniFileName(true);
    Os.AddFile(Q(OtherIni), "[Paths]\nHelpPath=E:\\H\n");
    EXPECT_EQ(MessageOf<EIniFileException>([&] { settings.SetBrixholtIni(Q(OtherIni)); }),
              Q("Database connection information not found in ") + Os.NativePath(Q(OtherIni)) +
                  Q(" (DataProvider.ConnStr)"));
    EXPECT_EQ(settings.HelpFilePath(), Q("E:\\H"));
    EXPECT_EQ(settings.LogFilePath(), QString());
    EXPECT_EQ(settings.ConnectionString(), QString());
}

TEST_F(SiteInstallation, WhileDesigningAMissingConnectionStringIsNoError) {
    Os.AddFile(Q(SiteIni), "[Paths]\nHelpPath=D:\\Help\n");
    TComponent form(nullptr);
    form.SetDesigning(true);
    // Owned by a designing form, the component reads the file but lets a missing connection string
    // pass, leaving it empty.
    auto* settings = new TBrixholtIni(&form);
    EXPECT_EQ(settings->BrixholtIni(), Q(SiteIni));
    EXPECT_EQ(settings->HelpFilePath(), Q("D:\\Help"));
    EXPECT_EQ(settings->ConnectionString(), QString());
}

TEST_F(SiteInstallation, LocatorFailurePassesOutOfCreation) {
    // With the file the locator would find removed, the exception leaves the constructor carrying
    // the locator's own message.
    Os.RemoveFile(Q(SiteIni));
    EXPECT_EQ(MessageOf<EIniFileException>([] { TBrixholtIni settings(nullptr); }),
              Q("Brixholt.ini not found."));
}

TEST_F(SiteInstallation, MobileInstallationReadsWendmoor) {
    // A second settings file in the executable's own folder wins over the site file and marks the
    // installation mobile.
    Os.AddFile(Q("D:\\Apps\\Brixholt.App\\Records\\Wendmoor.ini"),
               "[DataProvider]\nConnStr=Data Source=Laptop\n");
    TBrixholtIni settings(nullptr);
    EXPECT_TRUE(settings.IsMobile());
    EXPECT_EQ(settings.BrixholtIni(), Q("D:\\Apps\\Brixholt.App\\Records\\Wendmoor.ini"));
    EXPECT_EQ(settings.ConnectionString(), Q("Data Source=Laptop"));
}

// One guarded property: its name as the error message spells it, a setter call, and a check of
// whether the setter's value took effect.
struct TGuardedWrite {
    const char* Property;
    std::function<void(TBrixholtIni&)> Write;
    std::function<bool(const TBrixholtIni&)> Written;
};

TEST_F(SiteInstallation, GuardedValuesAreWritableOnlyWhileOverrideSettings) {
    const TGuardedWrite writes[] = {
        {"ConnectionString",
         [](TBrixholtIni& AS) { AS.SetConnectionString(Q("Data Source=Mine")); },
         [](const TBrixholtIni& AS) { return AS.ConnectionString() == Q("Data Source=Mine"); }},
        {"HelpFilePath", [](TBrixholtIni& AS) { AS.SetHelpFilePath(Q("H")); },
         [](const TBrixholtIni& AS) { return AS.HelpFilePath() == Q("H"); }},
        {"IsMobile", [](TBrixholtIni& AS) { AS.SetIsMobile(true); },
         [](const TBrixholtIni& AS) { return AS.IsMobile(); }},
        {"LogFilePath", [](TBrixholtIni& AS) { AS.SetLogFilePath(Q("L")); },
         [](const TBrixholtIni& AS) { return AS.LogFilePath() == Q("L"); }},
        {"PagingEnabled", [](TBrixholtIni& AS) { AS.SetPagingEnabled(false); },
         [](const TBrixholtIni& AS) { return !AS.PagingEnabled(); }},
        {"ServerKey", [](TBrixholtIni& AS) { AS.SetServerKey(Q("K")); },
         [](const TBrixholtIni& AS) { return AS.ServerKey() == Q("K"); }},
        {"LibPathUnexpanded", [](TBrixholtIni& AS) { AS.SetLibPathUnexpanded(Q("\\Lib")); },
         [](const TBrixholtIni& AS) { return AS.LibPath() == Q("D:\\Lib"); }},
    };
    // Each written value differs from what the file gave (IsMobile false, PagingEnabled true,
    // ServerKey K-42), so Written can tell a refused write from an accepted one.
    TBrixholtIni settings(nullptr);
    // With OverrideSettings off, each setter throws and must leave the value read from the file
    // untouched.
    for (const TGuardedWrite& w : writes) {
        EXPECT_EQ(MessageOf([&] { w.Write(settings); }),
                  Q("Cannot set %1 when OverrideSettings is False").arg(Q(w.Property)));
        EXPECT_FALSE(w.Written(settings)) << w.Property << " changed although refused";
    }
    // Once the switch is on, the same writes are accepted in the same order.
    settings.SetOverrideSettings(true);
    for (const TGuardedWrite& w : writes) {
        w.Write(settings);
        EXPECT_TRUE(w.Written(settings)) << w.Property;
    }
}

TEST_F(SiteInstallation, BrixholtIniIsWritableOnlyWhileOverrideIniFileNameAndOnlyToAFile) {
    TBrixholtIni settings(nullptr);
    // The first catch fails the test if the error is an EIniFileException: a misuse of the switch
    // must raise the base Exception.
    try {
        settings.SetBrixholtIni(Q(OtherIni));
        FAIL() << "accepted";
    } catch (const EIniFileException&) {
        FAIL() << "a misuse is the base Exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Q("Cannot set BrixholtIni when OverrideIniFileName is False"));
    }

    settings.SetOverrideIniFileName(true);
    Os.AddFolder(Q("D:\\Folder.ini"));
    // An apostrophe in the path is doubled inside the single-quoted message, and a folder named
    // like a file also counts as not found.
    EXPECT_EQ(MessageOf<EIniFileException>([&] { settings.SetBrixholtIni(Q("D:\\It's\\No.ini")); }),
              Q("File not found: '") +
                  Os.NativePath(Q("D:\\It's\\No.ini")).replace(u'\'', Q("''")) + u'\'');
    EXPECT_EQ(MessageOf<EIniFileException>([&] { settings.SetBrixholtIni(Q("D:\\Folder.ini")); }),
              Q("File not found: '") + Os.NativePath(Q("D:\\Folder.ini")) + u'\'');
    // Both failed switches keep the earlier file and its values.
    EXPECT_EQ(settings.BrixholtIni(), Q(SiteIni));
    EXPECT_EQ(settings.HelpFilePath(), Q("D:\\Help"));

    // A successful switch reads the new file at once rather than on a later access.
    settings.SetBrixholtIni(Q(OtherIni));
    EXPECT_EQ(settings.HelpFilePath(), Q("E:\\OtherHelp")) << "read at once";
    EXPECT_EQ(settings.ConnectionString(), Q("Data Source=Other"));
}

TEST_F(SiteInstallation, OverrideSettingsSetFalseBringsTheFileValuesBack) {
    TBrixholtIni settings(nullptr);
    settings.SetOverrideSettings(true);
    // Switching OverrideSettings on keeps the file's values; switching it off discards the
    // hand-set ones and reads the site file again.
    EXPECT_EQ(settings.HelpFilePath(), Q("D:\\Help")) << "setting True keeps the values";
    settings.SetConnectionString(Q("Data Source=Mine"));
    settings.SetServerKey(Q("mine"));
    settings.SetOverrideSettings(false);
    EXPECT_EQ(settings.ConnectionString(),
              Q("Provider=SQLOLEDB;Data Source=S1;Initial Catalog=RMS"));
    EXPECT_EQ(settings.ServerKey(), Q("K-42"));
}

TEST_F(SiteInstallation, OverrideIniFileNameSetFalseRunsTheLocatorAgain) {
    TBrixholtIni settings(nullptr);
    settings.SetOverrideIniFileName(true);
    settings.SetBrixholtIni(Q(OtherIni));
    // Setting the switch to true a second time keeps the chosen file; only the change to false
    // runs the locator again and returns to the site file.
    settings.SetOverrideIniFileName(true);
    EXPECT_EQ(settings.BrixholtIni(), Q(OtherIni)) << "setting True keeps the file";
    settings.SetOverrideIniFileName(false);
    EXPECT_EQ(settings.BrixholtIni(), Q(SiteIni));
    EXPECT_EQ(settings.HelpFilePath(), Q("D:\\Help"));
}

TEST_F(SiteInstallation, OverlayAppliesWhenTheConnectionStringIsRead) {
    TBrixholtIni settings(nullptr);
    // The overlay is merged when ConnectionString is read. An empty value (Provider=) removes that
    // item, and a key matched without regard to case replaces it with the overlay's spelling,
    // while BaseConnectionString keeps the unmerged string.
    settings.SetConnectionStringOverlay(Q("initial catalog=Archive;Provider="));
    EXPECT_EQ(settings.ConnectionString(), Q("Data Source=S1;initial catalog=Archive"));
    EXPECT_EQ(settings.BaseConnectionString(),
              Q("Provider=SQLOLEDB;Data Source=S1;Initial Catalog=RMS"));
}

// Writes the site settings file when its Content is restored: shows when the
// settings component reads the file during a restore.
class TSettingsFileWriter : public TComponent {
public:
    using TComponent::TComponent;
    // Set by StoredSettings::SetUp so that a restored Content writes into this test's fake
    // machine.
    static TFakeOsServices* Os;

    // There is no value to store; only the setter, run during a restore, matters.
    QString Content() const { return {}; }
    void SetContent(const QString& AValue) { Os->AddFile(Q(SiteIni), AValue.toUtf8()); }

    // Streaming registration: class name, parent class, the one text property, and a factory
    // called when a stream names the class.
    static const TClassInfo& StaticClassInfo() {
        using T = TSettingsFileWriter;
        static const TClassInfo info{
            QStringLiteral("TSettingsFileWriter"),
            &TComponent::StaticClassInfo(),
            {TextProperty<T>(QStringLiteral("Content"), &T::Content, &T::SetContent)},
            [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};
TFakeOsServices* TSettingsFileWriter::Os = nullptr;

class StoredSettings : public SiteInstallation {
protected:
    void SetUp() override {
        SiteInstallation::SetUp();
        // Both classes must be registered before a stream naming them can be read.
        RegisterClass(TBrixholtIni::StaticClassInfo());
        RegisterClass(TSettingsFileWriter::StaticClassInfo());
        TSettingsFileWriter::Os = &Os;
    }
};

// Every property is set, so every one is stored; the expected text lists the switches first, so on
// reading each switch is on before the values it guards arrive.
TEST_F(StoredSettings, OverridesRoundTripSwitchesFirstEachUnderItsCondition) {
    TBrixholtIni settings(nullptr);
    settings.SetName(Q("BxConfigInfo"));
    settings.SetOverrideIniFileName(true);
    settings.SetBrixholtIni(Q(OtherIni));
    settings.SetOverrideSettings(true);
    settings.SetIsMobile(true);
    settings.SetConnectionString(Q("Data Source=Mine"));
    settings.SetConnectionStringOverlay(Q("Application Name=Q"));
    settings.SetHelpFilePath(Q("H"));
    settings.SetLogFilePath(Q("L"));
    settings.SetServerKey(Q("it's"));
    settings.SetLibPathUnexpanded(Q("Lib"));
    settings.SetPagingEnabled(true);

    // In the stored text the apostrophe of it's appears doubled inside the quotes.
    const QString text = WriteComponent(settings);
    EXPECT_EQ(text, Q("object BxConfigInfo: TBrixholtIni\n"
                      "  OverrideIniFileName = True\n"
                      "  OverrideSettings = True\n"
                      "  PagingEnabled = True\n"
                      "  IsMobile = True\n"
                      "  BrixholtIni = 'D:\\Custom\\Other.ini'\n"
                      "  ConnectionString = 'Data Source=Mine'\n"
                      "  ConnectionStringOverlay = 'Application Name=Q'\n"
                      "  HelpFilePath = 'H'\n"
                      "  LogFilePath = 'L'\n"
                      "  ServerKey = 'it''s'\n"
                      "  LibPathUnexpanded = 'Lib'\n"
                      "end\n"));

    // The restore builds a new ownerless component: its ConnectionString has the overlay appended,
    // and 'Lib' resolves against the folder of Other.ini.
    std::unique_ptr<TComponent> restored(ReadComponent(text, nullptr));
    auto& copy = static_cast<TBrixholtIni&>(*restored);
    EXPECT_EQ(copy.BrixholtIni(), Q(OtherIni));
    EXPECT_TRUE(copy.IsMobile());
    EXPECT_EQ(copy.ConnectionString(), Q("Data Source=Mine;Application Name=Q"));
    EXPECT_EQ(copy.ServerKey(), Q("it's"));
    EXPECT_EQ(copy.LibPath(), Q("D:\\Custom\\Lib"));
    // Writing the copy gives the same text, so nothing is lost in the round trip.
    EXPECT_EQ(WriteComponent(copy), text);
}

// With both switches off, no file value is stored and a restore reads them from the file again;
// only the overlay, writable without a switch, is kept.
TEST_F(StoredSettings, WithoutOverridesOnlyTheOverlayIsStored) {
    TBrixholtIni settings(nullptr);
    settings.SetName(Q("Cfg"));
    settings.SetConnectionStringOverlay(Q("Initial Catalog=Archive"));
    const QString text = WriteComponent(settings);
    EXPECT_EQ(text, Q("object Cfg: TBrixholtIni\n"
                      "  ConnectionStringOverlay = 'Initial Catalog=Archive'\n"
                      "end\n"));
    std::unique_ptr<TComponent> restored(ReadComponent(text, nullptr));
    EXPECT_EQ(static_cast<TBrixholtIni&>(*restored).ConnectionString(),
              Q("Provider=SQLOLEDB;Data Source=S1;Initial Catalog=Archive"));
}

// Writer is read after Cfg and rewrites the settings file ('#10' is a line feed). Cfg still shows
// the rewritten string, so it reads its file only after the whole tree is loaded.
TEST_F(StoredSettings, LoadedReadsTheFileAgainAfterTheWholeRestore) {
    TComponent form(nullptr);
    ReadComponentInto(Q("object Form: TComponent\n"
                        "  object Cfg: TBrixholtIni\n"
                        "  end\n"
                        "  object Writer: TSettingsFileWriter\n"
                        "    Content = '[DataProvider]'#10'ConnStr=Data Source=Rewritten'\n"
                        "  end\n"
                        "end\n"),
                      form);
    EXPECT_EQ(static_cast<TBrixholtIni*>(form.FindComponent(u"Cfg"))->ConnectionString(),
              Q("Data Source=Rewritten"));
}

// ServerKey comes before OverrideSettings, so the guard refuses it; the restore fails and leaves
// no half-built component in the form.
TEST_F(StoredSettings, GuardedValueBeforeItsSwitchIsRefusedAndNothingIsLeftBehind) {
    TComponent form(nullptr);
    EXPECT_EQ(MessageOf([&] {
                  ReadComponentInto(Q("object Form: TComponent\n"
                                      "  object Cfg: TBrixholtIni\n"
                                      "    ServerKey = 'K'\n"
                                      "    OverrideSettings = True\n"
                                      "  end\n"
                                      "end\n"),
                                    form);
              }),
              Q("Cannot set ServerKey when OverrideSettings is False"));
    EXPECT_EQ(form.ComponentCount(), 0);
}

// The stored string is the base one: 'Initial Catalog=' removes the catalog only on read, and
// clearing the overlay on the copy brings it back.
TEST_F(StoredSettings, AnOverlayThatRemovesItemsDoesNotLoseThemFromTheStoredString) {
    TBrixholtIni settings(nullptr);
    settings.SetOverrideSettings(true);
    settings.SetConnectionString(Q("Data Source=S1;Initial Catalog=RMS"));
    settings.SetConnectionStringOverlay(Q("Initial Catalog="));
    std::unique_ptr<TComponent> restored(ReadComponent(WriteComponent(settings), nullptr));
    auto& copy = static_cast<TBrixholtIni&>(*restored);
    EXPECT_EQ(copy.ConnectionString(), Q("Data Source=S1"));
    copy.SetConnectionStringOverlay({});
    EXPECT_EQ(copy.ConnectionString(), Q("Data Source=S1;Initial Catalog=RMS"));
}

} // namespace
