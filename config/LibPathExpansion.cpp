/*
 * Turns the library path written in the settings file into a full path, trying the cases in order:
 * already absolute, rooted without a drive, then relative to the settings file's folder.
 */
#include "config/LibPathExpansion.h"

#include "platform/os/OsServices.h"
#include "platform/os/WindowsPath.h"

QString ExpandLibPath(const QString& AUnexpanded, const QString& ASettingsFile) {
    const QString& path = AUnexpanded;
    if (path.size() >= 2 && (path.startsWith(QLatin1StringView("\\\\")) || path[1] == u':'))
        return path;
    if (path.startsWith(u'\\'))
        return ExtractFileDrive(ASettingsFile) + path;

    const TOsServices& os = OsServices();
    const QString full = ExpandFileName(ExtractFilePath(ASettingsFile) + path, os.CurrentFolder());
    const bool onDriveLetter = full.size() >= 2 && full[1] == u':' && full[0].toUpper() >= u'A' &&
                               full[0].toUpper() <= u'Z';
    if (onDriveLetter) {
        const QString universal = os.UniversalName(full);
        // When no universal name comes back, the drive-letter path is returned.
        if (!universal.isEmpty())
            return universal;
    }
    return full;
}
