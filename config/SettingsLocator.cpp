/*
 * Builds the ordered list of places the settings file may be and returns the first that exists. A
 * mobile file beside the executable excludes every other place. Otherwise the marker-based folder
 * comes first, then the executable's own drive, then each fixed or network drive. The small
 * helpers read the executable's name, files and drive types through OsServices().
 */
#include "config/SettingsLocator.h"

#include "config/Blanks.h"
#include "config/IniFileException.h"
#include "platform/os/OsServices.h"
#include "platform/os/WindowsPath.h"

#include <QFileInfo>

namespace {

const QString MobileFileName = QStringLiteral("Wendmoor.ini");
const QString SettingsFileName = QStringLiteral("Brixholt.ini");
const QString CfgFolderName = QStringLiteral("Brixholt.Cfg\\");
const QString InstallationMarker = QStringLiteral("BRIXHOLT.APP");

QString DriveCandidate(QChar ADrive) {
    return ADrive + QStringLiteral(":\\") + CfgFolderName + SettingsFileName;
}

} // namespace

QString ShownFileName(const QString& APath) {
    const QString native = OsServices().NativePath(APath);
    // An empty native path means the name cannot be mapped on this machine, so it is shown as
    // given.
    return native.isEmpty() ? APath : QFileInfo(native).absoluteFilePath();
}

QString GetExeName() {
    return OsServices().ExecutableFileName();
}

QString GetExeFolder() {
    return TrimBlanks(ExtractFilePath(GetExeName())).toString();
}

bool IsMobileFolder(const QString& APath) {
    const QString folder = TrimBlanks(ExtractFilePath(APath)).toString();
    return OsServices().FileExists(folder + MobileFileName);
}

QString GetCfgFolder(const QString& APath) {
    // Slashes become backslashes so the marker search and the result keep the Windows form.
    const QString path = TrimBlanks(APath).toString().replace(u'/', u'\\');
    const qsizetype marker = path.indexOf(InstallationMarker, 0, Qt::CaseInsensitive);
    // Only a marker after the first character counts: "C:\Apps\BRIXHOLT.APP\Bin\" gives
    // "C:\Apps\Brixholt.Cfg\". A path without the marker, or with it at position 0, gives the
    // relative "Brixholt.Cfg\".
    return (marker > 0 ? path.left(marker) : QString()) + CfgFolderName;
}

bool IsFixedOrNetworkDrive(const QString& ARoot) {
    const TDriveType type = OsServices().DriveType(ARoot);
    return type == TDriveType::Fixed || type == TDriveType::Remote;
}

QStringList SettingsFileCandidates(const QString& AExePath) {
    const QString folder = ExtractFilePath(AExePath.isEmpty() ? GetExeName() : AExePath);
    if (IsMobileFolder(folder))
        return {folder + MobileFileName};

    QStringList candidates{GetCfgFolder(folder) + SettingsFileName};
    // Without a folder there is no drive of its own to look on. A network
    // folder's first character stands for its drive too: a name that never
    // exists, looked for all the same.
    if (!folder.isEmpty())
        candidates.append(DriveCandidate(folder[0]));
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter)
        if (IsFixedOrNetworkDrive(QChar(letter) + QStringLiteral(":\\")))
            candidates.append(DriveCandidate(QChar(letter)));
    // removeDuplicates keeps the first occurrence, so the own drive stays ahead of the same drive
    // in the C-to-Z scan.
    candidates.removeDuplicates();
    return candidates;
}

QString FindSettingsFile(const QString& AExePath) {
    const QStringList candidates = SettingsFileCandidates(AExePath);
    for (const QString& candidate : candidates)
        if (OsServices().FileExists(candidate))
            return candidate;
    // Only the mobile branch yields a list whose single entry ends in the mobile name; that case
    // picks the message naming that file.
    const bool mobile = candidates.size() == 1 && candidates[0].endsWith(MobileFileName);
    throw ESettingsFileNotFound(mobile ? MobileFileName + QStringLiteral(" not found")
                                       : SettingsFileName + QStringLiteral(" not found."),
                                candidates);
}
