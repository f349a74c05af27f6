#pragma once

#include "platform/os/OsServices.h"

// The operating-system services on a POSIX system, which has neither drive
// letters nor network shares in its paths.
//
// How paths are presented: a POSIX path becomes its Windows form by turning
// every "/" into "\": /opt/Brixholt.App/Records/quillon is presented as
// \opt\Brixholt.App\Records\quillon, a path rooted without a drive. Going
// back, every "\" (and "/") becomes "/", so \opt\Brixholt.Cfg\Brixholt.ini
// opens /opt/Brixholt.Cfg/Brixholt.ini and a relative path stays relative to
// the working folder. A path with a drive ("X:..." and anything else whose
// second character is ":") or a network path ("\\server\share...") names
// nothing here: it never exists and never opens. Every drive root reports
// "no root", and no path has a universal name. A POSIX file name that itself
// contains "\" cannot be presented faithfully and is not supported.
class TPosixOsServices final : public TOsServices {
public:
    QString ExecutableFileName() const override;
    QString NativePath(const QString& APath) const override;
    TDriveType DriveType(const QString& ARoot) const override;
    QString UniversalName(const QString& APath) const override;
    QString CurrentFolder() const override;
    QString UserName() const override;
    QString ComputerName() const override;

    // The Windows form of a POSIX path.
    static QString PresentPath(const QString& APosixPath);
};
