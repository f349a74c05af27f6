/*
 * Maps Windows-form paths to POSIX ones by turning separators to "/", refusing drive and network
 * paths. Paths it reports, the executable and the working folder, come back in Windows form.
 */
#include "platform/os/PosixOsServices.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString TPosixOsServices::PresentPath(const QString& APosixPath) {
    return QString(APosixPath).replace(u'/', u'\\');
}

QString TPosixOsServices::ExecutableFileName() const {
    return PresentPath(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
}

QString TPosixOsServices::NativePath(const QString& APath) const {
    const auto isSeparator = [](QChar AC) { return AC == u'\\' || AC == u'/'; };
    // "//srv" is refused like "\\srv"; a single leading separator keeps the path rooted.
    if (APath.size() >= 2 && (APath[1] == u':' || (isSeparator(APath[0]) && isSeparator(APath[1]))))
        return {};
    return QString(APath).replace(u'\\', u'/');
}

TDriveType TPosixOsServices::DriveType(const QString&) const {
    return TDriveType::NoRootDir;
}

QString TPosixOsServices::UniversalName(const QString&) const {
    return {};
}

QString TPosixOsServices::CurrentFolder() const {
    return PresentPath(QDir::currentPath());
}

QString TPosixOsServices::UserName() const {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // When sysconf gives no limit (-1), 16384 bytes serve.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    // A failed or empty lookup falls back on the USER variable.
    return qEnvironmentVariable("USER");
}

QString TPosixOsServices::ComputerName() const {
    char name[256] = {};
    // One byte less than the buffer keeps the zeroed last byte as an end, even for a truncated
    // name.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}
