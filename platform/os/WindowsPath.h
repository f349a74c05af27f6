#pragma once

#include <QString>

// Path routines of the run-time library, on paths in Windows form: "\"
// separates folders ("/" is taken as "\" where Windows takes it so), "X:"
// names a drive, a network path begins with "\\".

// All characters up to and including the last "\" or ":"; empty when there
// is neither.
QString ExtractFilePath(QStringView APath);

// "X:" when the second character is ":"; for a network path the text up to,
// not including, the "\" after the share name (the whole path when there is
// none); otherwise empty.
QString ExtractFileDrive(QStringView APath);

// The full path that Windows makes of APath: relative to ACurrentFolder,
// "/" turned into "\", repeated separators collapsed, "." and ".." resolved
// (never above the root); a trailing separator stays. A path rooted without
// a drive ("\x") takes the drive of ACurrentFolder.
QString ExpandFileName(QStringView APath, QStringView ACurrentFolder);
