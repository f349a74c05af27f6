/*
 * Tests ExpandLibPath, which turns the library path from the settings into a full path based on
 * the settings file's folder. The cases cover absolute, drive-rooted and relative inputs, the
 * collapse of "." and "..", a remote drive letter mapped to its network share, and the current
 * folder used as the base when the settings name is relative.
 */
#include "config/LibPathExpansion.h"
#include "tests/config/FakeMachine.h"

namespace {

using LibPathExpansion = FakeMachine;

TEST_F(LibPathExpansion, AbsoluteDriveRootedAndRelativePaths) {
    Os.SetCurrentFolder(Q("C:\\Work"));
    // M: is a remote drive for \\filer\apps, so a settings file on M: or m: expands onto that
    // share.
    Os.SetDrive(u'M', TDriveType::Remote, Q("\\\\filer\\apps"));
    struct TCase {
        const char* Unexpanded;
        const char* SettingsFile;
        const char* Expected;
    };
    // Example: "..\Lib" with D:\Apps\Brixholt.Cfg\Brixholt.ini climbs from Brixholt.Cfg to D:\Apps
    // and gives D:\Apps\Lib. Extra ".." stop at the root, and an empty path gives the settings
    // folder itself.
    const TCase cases[] = {
        {"E:\\Lib", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "E:\\Lib"},
        {"\\\\srv\\lib", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "\\\\srv\\lib"},
        {"C:", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "C:"},
        {"\\Lib", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\Lib"},
        {"\\", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\"},
        {"..\\Lib", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\Apps\\Lib"},
        {"", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\Apps\\Brixholt.Cfg\\"},
        {"X", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\Apps\\Brixholt.Cfg\\X"},
        {".\\Lib\\.\\Sub\\..\\", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini",
         "D:\\Apps\\Brixholt.Cfg\\Lib\\"},
        {"..\\..\\..\\..\\Lib", "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "D:\\Lib"},
        {"..\\Lib", "M:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "\\\\filer\\apps\\Apps\\Lib"},
        {"..\\Lib", "m:\\Apps\\Brixholt.Cfg\\Brixholt.ini", "\\\\filer\\apps\\Apps\\Lib"},
        {"\\Lib", "\\\\srv\\share\\Cfg\\Brixholt.ini", "\\\\srv\\share\\Lib"},
        {"..\\Lib", "\\\\srv\\share\\Cfg\\Brixholt.ini", "\\\\srv\\share\\Lib"},
        {"..\\Lib", "Brixholt.Cfg\\Brixholt.ini", "C:\\Work\\Lib"},
        {"Lib", "\\opt\\Brixholt.Cfg\\Brixholt.ini", "C:\\opt\\Brixholt.Cfg\\Lib"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandLibPath(Q(c.Unexpanded), Q(c.SettingsFile)), Q(c.Expected))
            << c.Unexpanded << " with " << c.SettingsFile;
}

TEST_F(LibPathExpansion, RelativeSettingsFileFromARootFolderStaysLocal) {
    struct TCase {
        const char* CurrentFolder;
        const char* Expected;
    };
    // A root current folder adds no second separator. With "\opt\" no drive letter appears,
    // whereas with C:\Work a drive-less "\opt\..." settings name took that folder's C:.
    const TCase cases[] = {
        {"\\", "\\Brixholt.Cfg\\Lib\\"},
        {"C:\\", "C:\\Brixholt.Cfg\\Lib\\"},
        {"\\opt\\", "\\opt\\Brixholt.Cfg\\Lib\\"},
    };
    for (const TCase& c : cases) {
        Os.SetCurrentFolder(Q(c.CurrentFolder));
        EXPECT_EQ(ExpandLibPath(Q("Lib\\"), Q("Brixholt.Cfg\\Brixholt.ini")), Q(c.Expected))
            << "from " << c.CurrentFolder;
    }
}

} // namespace
