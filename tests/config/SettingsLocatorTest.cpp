/*
 * Tests FindSettingsFile, which tries candidate places in a fixed order and returns the first
 * existing file, or throws EIniFileException. The cases show the order: Wendmoor.ini in the
 * executable's folder first, then Brixholt.ini in the Brixholt.Cfg folder that replaces the
 * Brixholt.App marker. Without a marker that Cfg folder is relative to the working folder. Next
 * come the root of the executable's own drive, whatever its type, and then drives C: to Z: that
 * are fixed or network. The fake machine records every existence and drive-type query, so the
 * order can be checked as well as the winner.
 */
#include "config/SettingsLocator.h"
#include "config/IniFileException.h"
#include "tests/config/FakeMachine.h"

#include <vector>

namespace {

struct TDriveSetup {
    char Letter;
    TDriveType Type;
};

struct TLocatorCase {
    const char* What;
    const char* ExePath;
    std::vector<const char*> Files;
    std::vector<TDriveSetup> Drives;
    // Holds either the found path or the exception's message, so both outcomes compare as one
    // string.
    const char* Expected; // the name found, or the message of the error
};

// Prints only the description, so failure output names the case.
void PrintTo(const TLocatorCase& ACase, std::ostream* AOut) {
    *AOut << ACase.What;
}

class SettingsLocator : public FakeMachine, public testing::WithParamInterface<TLocatorCase> {};

TEST_P(SettingsLocator, FindsTheFirstCandidateThatExists) {
    const TLocatorCase& c = GetParam();
    Os.SetCurrentFolder(Q("C:\\Work"));
    for (const char* file : c.Files)
        Os.AddFile(Q(file));
    for (const TDriveSetup& drive : c.Drives)
        Os.SetDrive(QChar(drive.Letter), drive.Type);

    QString found;
    try {
        // Only EIniFileException becomes a message; any other exception fails the test.
        found = FindSettingsFile(Q(c.ExePath));
    } catch (const EIniFileException& e) {
        found = e.Message();
    }
    EXPECT_EQ(found, Q(c.Expected));
}

constexpr auto Fixed = TDriveType::Fixed;
constexpr auto Remote = TDriveType::Remote;
constexpr auto Removable = TDriveType::Removable;
constexpr auto CdRom = TDriveType::CdRom;

// A network executable's own-drive candidate can never exist, so G: comes from the scan. In the
// earlier-letter case E: wins although F: is listed first. A and B are skipped even when fixed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocator,
    testing::Values(
        TLocatorCase{"beside the marker folder",
                     "D:\\Apps\\Brixholt.App\\Records\\Quillon.exe",
                     {"D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"a folder with trailing separator serves as well",
                     "D:\\Apps\\Brixholt.App\\Records\\",
                     {"D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"marker in lower case keeps the prefix's case",
                     "d:\\apps\\brixholt.app\\records\\",
                     {"d:\\apps\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "d:\\apps\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"marker inside a longer folder name",
                     "D:\\XBrixholt.AppY\\Quillon.exe",
                     {"D:\\XBrixholt.Cfg\\Brixholt.ini"},
                     {},
                     "D:\\XBrixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"no marker: relative to the working folder",
                     "D:\\Tools\\Quillon.exe",
                     {"C:\\Work\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"marker at the very beginning: relative as well",
                     "Brixholt.App\\Records\\Quillon.exe",
                     {"C:\\Work\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"forward slashes count for the marker",
                     "D:\\Apps/Brixholt.App/Records\\Quillon.exe",
                     {"D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
                     {},
                     "D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"the root of the executable's own drive, whatever its type",
                     "E:\\Prog\\Quillon.exe",
                     {"E:\\Brixholt.Cfg\\Brixholt.ini", "F:\\Brixholt.Cfg\\Brixholt.ini"},
                     {{'E', Removable}, {'F', Fixed}},
                     "E:\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"network executable: the scan still runs",
                     "\\\\srv\\apps\\Quillon.exe",
                     {"G:\\Brixholt.Cfg\\Brixholt.ini"},
                     {{'G', Remote}},
                     "G:\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"the earlier drive letter wins",
                     "D:\\Tools\\Quillon.exe",
                     {"F:\\Brixholt.Cfg\\Brixholt.ini", "E:\\Brixholt.Cfg\\Brixholt.ini"},
                     {{'E', Remote}, {'F', Fixed}},
                     "E:\\Brixholt.Cfg\\Brixholt.ini"},
        TLocatorCase{"Wendmoor.ini beside the executable wins over the marker",
                     "D:\\Apps\\Brixholt.App\\Records\\Quillon.exe",
                     {"D:\\Apps\\Brixholt.Cfg\\Brixholt.ini",
                      "D:\\Apps\\Brixholt.App\\Records\\Wendmoor.ini"},
                     {},
                     "D:\\Apps\\Brixholt.App\\Records\\Wendmoor.ini"},
        TLocatorCase{"Wendmoor.ini in the trimmed folder only",
                     " D:\\Apps\\Quillon.exe",
                     {"D:\\Apps\\Wendmoor.ini", "C:\\Brixholt.Cfg\\Brixholt.ini"},
                     {{'C', Fixed}},
                     "Wendmoor.ini not found"},
        TLocatorCase{"removable drives, CD-ROMs, A and B are not scanned",
                     "D:\\Tools\\Quillon.exe",
                     {"A:\\Brixholt.Cfg\\Brixholt.ini", "B:\\Brixholt.Cfg\\Brixholt.ini",
                      "E:\\Brixholt.Cfg\\Brixholt.ini", "F:\\Brixholt.Cfg\\Brixholt.ini"},
                     {{'A', Fixed}, {'B', Fixed}, {'E', Removable}, {'F', CdRom}},
                     "Brixholt.ini not found."},
        TLocatorCase{
            "an executable without a folder", "Quillon.exe", {}, {}, "Brixholt.ini not found."}),
    [](const testing::TestParamInfo<TLocatorCase>& AInfo) {
        // Keeps only letters and digits, because parameter names allow no blanks or dots. For
        // example, "Wendmoor.ini beside the executable wins over the marker" becomes
        // "Wendmoorinibesidetheexecutablewinsoverthemarker".
        std::string name;
        for (const char* c = AInfo.param.What; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

using SettingsLocatorOrder = FakeMachine;

TEST_F(SettingsLocatorOrder, TriesCandidatesInOrderOverDrivesOfEveryType) {
    // C to Z take the seven drive types in turn; A and B are fixed but never asked.
    const QString drive = Q(":\\Brixholt.Cfg\\Brixholt.ini");
    // The first three queries are Wendmoor.ini beside the executable, the relative Cfg candidate
    // (D:\Apps has no marker) and the root of the executable's drive D:.
    QStringList expectedFiles = {Q("D:\\Apps\\Wendmoor.ini"), Q("Brixholt.Cfg\\Brixholt.ini"),
                                 QChar(u'D') + drive};
    QStringList expectedRoots;
    Os.SetDrive(u'A', TDriveType::Fixed);
    Os.SetDrive(u'B', TDriveType::Fixed);
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        // Codes 0 to 6 repeat from C:. Example: F gets (F - C) % 7 = 3, one of the two counted
        // types.
        const auto type = TDriveType((letter - u'C') % 7);
        Os.SetDrive(QChar(letter), type);
        // Every letter from C to Z is asked its type, but only fixed and network drives are
        // checked for the file.
        expectedRoots.append(QChar(letter) + Q(":\\"));
        if (type == TDriveType::Fixed || type == TDriveType::Remote)
            expectedFiles.append(QChar(letter) + drive);
    }

    EXPECT_EQ(MessageOf([] { FindSettingsFile(Q("D:\\Apps\\Quillon.exe")); }),
              Q("Brixholt.ini not found."));
    EXPECT_EQ(Os.ExistenceQueries(), expectedFiles);
    EXPECT_EQ(Os.DriveTypeQueries(), expectedRoots);
}

TEST_F(SettingsLocatorOrder, NetworkExecutableBuildsAnOwnDriveCandidateThatNeverExists) {
    EXPECT_THROW(FindSettingsFile(Q("\\\\srv\\apps\\Quillon.exe")), EIniFileException);
    // A share path has no drive letter, so its own-drive candidate becomes
    // "\:\Brixholt.Cfg\Brixholt.ini", which cannot exist.
    EXPECT_TRUE(Os.ExistenceQueries().contains(Q("\\:\\Brixholt.Cfg\\Brixholt.ini")));
}

TEST_F(SettingsLocatorOrder, AFolderNamedLikeTheFileIsNoCandidate) {
    // Folders carrying the file names fail the existence check, so the search goes on to E:.
    Os.AddFolder(Q("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"));
    Os.AddFolder(Q("D:\\Apps\\Brixholt.App\\Wendmoor.ini"));
    Os.SetDrive(u'E', TDriveType::Fixed);
    Os.AddFile(Q("E:\\Brixholt.Cfg\\Brixholt.ini"));
    EXPECT_EQ(FindSettingsFile(Q("D:\\Apps\\Brixholt.App\\Quillon.exe")),
              Q("E:\\Brixholt.Cfg\\Brixholt.ini"));
}

TEST_F(SettingsLocatorOrder, EmptyPathMeansTheRunningExecutable) {
    Os.SetExecutable(Q("D:\\Apps\\Brixholt.App\\Records\\Quillon.exe"));
    Os.AddFile(Q("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"));
    EXPECT_EQ(FindSettingsFile({}), Q("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini"));
    // The executable's folder keeps its trailing backslash.
    EXPECT_EQ(GetExeFolder(), Q("D:\\Apps\\Brixholt.App\\Records\\"));
}

TEST(GetCfgFolder, CutsBeforeTheFirstMarker) {
    // Blanks and tabs around the path are trimmed, and forward slashes become backslashes. The cut
    // falls at the first marker in any letter case, even inside BRIXHOLT.APPX, and the prefix
    // keeps its own case. Without a marker the result is the bare relative "Brixholt.Cfg\".
    const std::pair<const char*, const char*> cases[] = {
        {" D:\\Apps\\Brixholt.App\\Records\\ \t", "D:\\Apps\\Brixholt.Cfg\\"},
        {"d:/apps/brixholt.app/records/", "d:\\apps\\Brixholt.Cfg\\"},
        {"D:\\A\\BRIXHOLT.APPX\\Brixholt.App\\", "D:\\A\\Brixholt.Cfg\\"},
        {"Brixholt.App\\Records\\", "Brixholt.Cfg\\"},
        {"D:\\Tools\\", "Brixholt.Cfg\\"},
        {"", "Brixholt.Cfg\\"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(GetCfgFolder(Q(path)), Q(folder)) << path;
}

using DriveTypes = FakeMachine;

TEST_F(DriveTypes, OnlyFixedAndNetworkDrivesCount) {
    for (int code = 0; code <= 6; ++code) {
        Os.SetDrive(u'K', TDriveType(code));
        // Of the seven codes only 3 and 4, the fixed and network types, count.
        EXPECT_EQ(IsFixedOrNetworkDrive(Q("K:\\")), code == 3 || code == 4) << code;
    }
}

} // namespace
