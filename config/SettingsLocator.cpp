#include "SettingsLocator.h"

#include "Blanks.h"
#include "IniFileException.h"
#include "platform/os/OsServices.h"
#include "platform/os/WindowsPath.h"

namespace {

const QString MobileFileName = QStringLiteral("Wendmoor.ini");
const QString SettingsFileName = QStringLiteral("Brixholt.ini");
const QString CfgFolderName = QStringLiteral("Brixholt.Cfg\\");
const QString InstallationMarker = QStringLiteral("BRIXHOLT.APP");

QString DriveCandidate(QChar ADrive) {
    return ADrive + QStringLiteral(":\\") + CfgFolderName + SettingsFileName;
}

} // namespace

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
    const QString path = TrimBlanks(APath).toString().replace(u'/', u'\\');
    const qsizetype marker = path.indexOf(InstallationMarker, 0, Qt::CaseInsensitive);
    return (marker > 0 ? path.left(marker) : QString()) + CfgFolderName;
}

bool IsFixedOrNetworkDrive(const QString& ARoot) {
    const TDriveType type = OsServices().DriveType(ARoot);
    return type == TDriveType::Fixed || type == TDriveType::Remote;
}

QString FindSettingsFile(const QString& AExePath) {
    const TOsServices& os = OsServices();
    const QString folder = ExtractFilePath(AExePath.isEmpty() ? GetExeName() : AExePath);

    if (IsMobileFolder(folder)) {
        const QString mobile = folder + MobileFileName;
        if (os.FileExists(mobile))
            return mobile;
        throw EIniFileException(MobileFileName + QStringLiteral(" not found"));
    }

    const QString beside = GetCfgFolder(folder) + SettingsFileName;
    if (os.FileExists(beside))
        return beside;

    // Without a folder there is no drive of its own to look on.
    if (!folder.isEmpty()) {
        const QString ownDrive = DriveCandidate(folder[0]);
        if (os.FileExists(ownDrive))
            return ownDrive;
    }

    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        if (!IsFixedOrNetworkDrive(QChar(letter) + QStringLiteral(":\\")))
            continue;
        const QString candidate = DriveCandidate(QChar(letter));
        if (os.FileExists(candidate))
            return candidate;
    }

    throw EIniFileException(SettingsFileName + QStringLiteral(" not found."));
}
