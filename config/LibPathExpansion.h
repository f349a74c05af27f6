#pragma once

#include <QString>

// The library path of the settings: AUnexpanded as written in the settings
// file ASettingsFile. An absolute path ("X:..." or "\\...") stays as it is; a
// path rooted without a drive takes the drive of the settings file; any other
// is relative to the settings file's folder and made a full path, in its
// universal form when it lies on a mapped network drive.
QString ExpandLibPath(const QString& AUnexpanded, const QString& ASettingsFile);
