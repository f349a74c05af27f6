/*
 * Runs the settings lookup against the real POSIX file system inside a temporary folder; the test
 * sets only the executable's name. TPosixWithExecutable forwards every service to TPosixOsServices
 * except ExecutableFileName. PresentPath turns a POSIX path into the backslash form the locator
 * works in, and NativePath maps it back for real file access. The tests follow that round trip
 * through finding Brixholt.ini or Wendmoor.ini, a relative candidate, library path expansion, and
 * the mapping rules, including the refusal of drives and shares.
 */
#include "config/BrixholtIni.h"
#include "config/IniFileException.h"
#include "config/SettingsLocator.h"
#include "platform/os/PosixOsServices.h"
#include "tests/config/FakeMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// The real services of this system, for an executable that the test places.
class TPosixWithExecutable final : public TOsServices {
public:
    // The presented (backslash) path that ExecutableFileName reports; SetUp fills it before any
    // lookup.
    QString Executable;

    QString ExecutableFileName() const override { return Executable; }
    QString NativePath(const QString& APath) const override { return FSystem.NativePath(APath); }
    TDriveType DriveType(const QString& ARoot) const override { return FSystem.DriveType(ARoot); }
    QString UniversalName(const QString& APath) const override {
        return FSystem.UniversalName(APath);
    }
    QString CurrentFolder() const override { return FSystem.CurrentFolder(); }
    QString UserName() const override { return FSystem.UserName(); }
    QString ComputerName() const override { return FSystem.ComputerName(); }

private:
    TPosixOsServices FSystem;
};

// An installation under a real temporary folder standing for "/":
// <root>/opt/Brixholt.App/Records/quillon.
class PosixPathMapping : public testing::Test {
protected:
    QTemporaryDir Root;
    TPosixWithExecutable Os;
    // Declared after Os, which it refers to, so Os is constructed before it and destroyed after
    // it.
    TOsServicesOverride Override{Os};

    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Os.Executable = Presented(Q("/opt/Brixholt.App/Records/quillon"));
        Write(Q("/opt/Brixholt.App/Records/quillon"), "");
    }

    // The Windows form of a path below the temporary root.
    QString Presented(const QString& APosixPath) const {
        // Root.path() is an absolute POSIX path, so the result starts with a backslash and has no
        // drive letter.
        return TPosixOsServices::PresentPath(Root.path() + APosixPath);
    }

    void Write(const QString& APosixPath, const QByteArray& AContent) {
        const QString path = Root.path() + APosixPath;
        // Creates any missing parent folders. A failing ASSERT_TRUE in this helper ends only the
        // helper, not the test.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AContent);
    }
};

TEST_F(PosixPathMapping, ExecutableIsPresentedWithBackslashesAndFindsTheCfgFolderBesideTheMarker) {
    Write(Q("/opt/Brixholt.Cfg/Brixholt.ini"), "[DataProvider]\nConnStr=Data Source=S1\n");

    EXPECT_TRUE(Os.Executable.startsWith(u'\\'));
    EXPECT_FALSE(Os.Executable.contains(u'/'));
    // Brixholt.Cfg takes the place of the Brixholt.App part, so .../opt/Brixholt.App/Records/
    // gives .../opt/Brixholt.Cfg/.
    EXPECT_EQ(GetCfgFolder(GetExeFolder()), Presented(Q("/opt/Brixholt.Cfg/")));
    const QString found = FindSettingsFile({});
    EXPECT_EQ(found, Presented(Q("/opt/Brixholt.Cfg/Brixholt.ini")));
    // NativePath maps the presented name back to the real file below the temporary root.
    EXPECT_EQ(Os.NativePath(found), Root.path() + Q("/opt/Brixholt.Cfg/Brixholt.ini"));

    TBrixholtIni settings(nullptr);
    EXPECT_FALSE(settings.IsMobile());
    EXPECT_EQ(settings.ConnectionString(), Q("Data Source=S1"));
}

TEST_F(PosixPathMapping, WendmoorBesideTheExecutableWinsAndMakesItMobile) {
    Write(Q("/opt/Brixholt.Cfg/Brixholt.ini"), "[DataProvider]\nConnStr=Data Source=Site\n");
    Write(Q("/opt/Brixholt.App/Records/Wendmoor.ini"),
          "[DataProvider]\nConnStr=Data Source=Laptop\n");

    TBrixholtIni settings(nullptr);
    // Wendmoor.ini in the executable's own folder is taken before the Cfg file, and it makes the
    // settings mobile.
    EXPECT_EQ(settings.BrixholtIni(), Presented(Q("/opt/Brixholt.App/Records/Wendmoor.ini")));
    EXPECT_TRUE(settings.IsMobile());
    EXPECT_EQ(settings.ConnectionString(), Q("Data Source=Laptop"));
}

TEST_F(PosixPathMapping, NeitherFileFails) {
    // The file sits below Brixholt.App instead of beside it, so no candidate reaches it.
    Write(Q("/opt/Brixholt.App/Brixholt.Cfg/Brixholt.ini"), "[DataProvider]\nConnStr=x\n");
    EXPECT_EQ(MessageOf([] { TBrixholtIni settings(nullptr); }), Q("Brixholt.ini not found."));
}

TEST_F(PosixPathMapping, RelativeCandidateResolvesAgainstTheWorkingFolder) {
    // This path has no Brixholt.App marker, so the candidate is relative and is resolved against
    // the working folder, which the test changes and restores.
    Os.Executable = Presented(Q("/usr/local/bin/quillon"));
    Write(Q("/work/Brixholt.Cfg/Brixholt.ini"), "[DataProvider]\nConnStr=x\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(Root.path() + Q("/work"));
    EXPECT_EQ(FindSettingsFile({}), Q("Brixholt.Cfg\\Brixholt.ini"));
    QDir::setCurrent(before);
}

TEST_F(PosixPathMapping, LibraryPathResolvesWithoutDrives) {
    Write(Q("/opt/Brixholt.Cfg/Brixholt.ini"),
          "[Paths]\nLibPath=..\\Lib\n[DataProvider]\nConnStr=x\n");
    TBrixholtIni settings(nullptr);
    EXPECT_EQ(settings.LibPath(), Presented(Q("/opt/Lib")));
    settings.SetOverrideSettings(true);
    settings.SetLibPathUnexpanded(Q("\\srv\\lib"));
    // "\srv\lib" is already rooted, and with no drive on this system it stays as written.
    EXPECT_EQ(settings.LibPath(), Q("\\srv\\lib")) << "no drive to put in front";
}

TEST(PosixOsServices, MapsWindowsFormBackAndRefusesDrivesAndShares) {
    const TPosixOsServices os;
    // Both slash kinds become "/". Names with a drive letter, a "\:" prefix or a share in either
    // slash form map to an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"\\opt\\Brixholt.Cfg\\Brixholt.ini", "/opt/Brixholt.Cfg/Brixholt.ini"},
        {"Brixholt.Cfg\\Brixholt.ini", "Brixholt.Cfg/Brixholt.ini"},
        {"\\opt/mixed\\x", "/opt/mixed/x"},
        {"C:\\Brixholt.Cfg\\Brixholt.ini", ""},
        {"\\:\\Brixholt.Cfg\\Brixholt.ini", ""},
        {"\\\\srv\\share\\Brixholt.ini", ""},
        {"//srv/share/Brixholt.ini", ""},
    };
    for (const auto& [windows, posix] : cases)
        EXPECT_EQ(os.NativePath(Q(windows)), Q(posix)) << windows;
    // Every letter reports no root folder, so a drive scan here finds nothing.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        EXPECT_EQ(os.DriveType(QChar(letter) + Q(":\\")), TDriveType::NoRootDir);
    EXPECT_EQ(os.UniversalName(Q("C:\\x")), QString());
    EXPECT_EQ(os.CurrentFolder(), TPosixOsServices::PresentPath(QDir::currentPath()));
    EXPECT_EQ(os.ExecutableFileName(),
              TPosixOsServices::PresentPath(QFileInfo(Q("/proc/self/exe")).canonicalFilePath()));
}

} // namespace
