/*
 * Builds the test machine: NativePath expands a Windows-form path against the chosen current
 * folder, lowers it, and places it under the private temporary root. AddFile, AddFolder,
 * RemoveFile and the inherited FileExists all go through it, so case never matters. Drive types
 * and universal names come only from the table SetDrive fills. Queries are appended under one
 * mutex, so lists can be read or cleared while other threads ask.
 */
#include "platform/os/FakeOsServices.h"

#include "platform/os/WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TFakeOsServices::TFakeOsServices() {
    Q_ASSERT(FRoot.isValid());
}

void TFakeOsServices::SetDrive(QChar ALetter, TDriveType AType, const QString& AUniversalRoot) {
    // Letters are kept upper case, as DriveType and UniversalName look them up, so "d" and "D" are
    // one drive.
    FDrives.insert(ALetter.toUpper(), {AType, AUniversalRoot});
}

QString TFakeOsServices::NativePath(const QString& APath) const {
    // Drives and shares become folders of the private root: "D:\x" lives in
    // d/x, "\\srv\share\x" in unc/srv/share/x.
    QString full = ExpandFileName(APath, FCurrentFolder).toLower();
    // A ":" after a character that is not a letter names no drive, so the path lies nowhere and
    // FileExists reports false.
    if (full.size() >= 2 && full[1] == u':' && !full[0].isLetter())
        return {};
    // "d:\x" loses its colon to "d\x"; "\\srv\share\x" keeps one backslash after "unc", giving
    // "unc\srv\share\x" before separators turn to "/".
    if (full.size() >= 2 && full[1] == u':')
        full = full.left(1) + full.mid(2);
    else if (full.startsWith(QLatin1StringView("\\\\")))
        full = QStringLiteral("unc") + full.mid(1);
    return FRoot.path() + u'/' + full.replace(u'\\', u'/');
}

void TFakeOsServices::AddFile(const QString& APath, const QByteArray& AContent) {
    const QString native = NativePath(APath);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    // A file that cannot be written whole stops the run, so no test goes on against a missing
    // file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(AContent) != AContent.size())
        qFatal("cannot create %s", qPrintable(native));
}

void TFakeOsServices::AddFolder(const QString& APath) {
    QDir().mkpath(NativePath(APath));
}

void TFakeOsServices::RemoveFile(const QString& APath) {
    QFile::remove(NativePath(APath));
}

QStringList TFakeOsServices::ExistenceQueries() const {
    const QMutexLocker lock(&FQueriesLock);
    return FExistenceQueries;
}

QStringList TFakeOsServices::DriveTypeQueries() const {
    const QMutexLocker lock(&FQueriesLock);
    return FDriveTypeQueries;
}

void TFakeOsServices::Record(QStringList& AQueries, const QString& AQuery) const {
    const QMutexLocker lock(&FQueriesLock);
    AQueries.append(AQuery);
}

void TFakeOsServices::ClearQueries() {
    const QMutexLocker lock(&FQueriesLock);
    FExistenceQueries.clear();
    FDriveTypeQueries.clear();
}

bool TFakeOsServices::FileExists(const QString& APath) const {
    Record(FExistenceQueries, APath);
    return TOsServices::FileExists(APath);
}

TDriveType TFakeOsServices::DriveType(const QString& ARoot) const {
    Record(FDriveTypeQueries, ARoot);
    // Only a three-character root such as "D:\" is looked up; "D:" or an unset letter reports
    // NoRootDir.
    if (ARoot.size() == 3 && ARoot[1] == u':' && ARoot[2] == u'\\') {
        const auto drive = FDrives.constFind(ARoot[0].toUpper());
        if (drive != FDrives.constEnd())
            return drive->Type;
    }
    return TDriveType::NoRootDir;
}

QString TFakeOsServices::UniversalName(const QString& APath) const {
    if (APath.size() < 2 || APath[1] != u':')
        return {};
    const auto drive = FDrives.constFind(APath[0].toUpper());
    if (drive == FDrives.constEnd() || drive->UniversalRoot.isEmpty())
        return {};
    // The path is taken as given: with Z mapped to "\\srv\share", "Z:\a\b" gives
    // "\\srv\share\a\b".
    return drive->UniversalRoot + APath.mid(2);
}
