/*
 * Writes ASite's connection string into the settings file below ADir, then makes ADir the
 * process's working folder.
 */
#include "bench/support/BenchSite.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

void UseSiteFromWorkingFolder(const QTemporaryDir& ADir, const TSiteServer& ASite) {
    QDir(ADir.path()).mkpath(QStringLiteral("Brixholt.Cfg"));
    QFile file(ADir.filePath(QStringLiteral("Brixholt.Cfg/Brixholt.ini")));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("[DataProvider]\nConnStr=" + ASite.ConnectString().toUtf8() + "\n") < 0)
        throw std::runtime_error("cannot write the settings file");
    // This is reached only after a successful write, so a throw leaves the working folder
    // unchanged.
    QDir::setCurrent(ADir.path());
}
