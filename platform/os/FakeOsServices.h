#pragma once

#include "platform/os/OsServices.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

// Operating-system services for tests: a machine with drive letters, each of
// a chosen type, whose files live in a private temporary folder. Paths are
// matched without regard to letter case, as on Windows. The fake records the
// files it was asked about and the drive roots whose type was asked for,
// from whichever thread asked (a fetch's, say, while the window's reads the
// settings file for Help > About).
class TFakeOsServices final : public TOsServices {
public:
    TFakeOsServices();

    void SetExecutable(const QString& APath) { FExecutable = APath; }
    void SetCurrentFolder(const QString& AFolder) { FCurrentFolder = AFolder; }
    // AUniversalRoot ("\\server\share") makes the drive a mapped network drive.
    void SetDrive(QChar ALetter, TDriveType AType, const QString& AUniversalRoot = {});
    // Creates the file, and its folders, at a Windows-form path.
    void AddFile(const QString& APath, const QByteArray& AContent = {});
    void AddFolder(const QString& APath);
    void RemoveFile(const QString& APath);

    QStringList ExistenceQueries() const;
    QStringList DriveTypeQueries() const;
    void ClearQueries();

    QString ExecutableFileName() const override { return FExecutable; }
    QString NativePath(const QString& APath) const override;
    bool FileExists(const QString& APath) const override;
    TDriveType DriveType(const QString& ARoot) const override;
    QString UniversalName(const QString& APath) const override;
    QString CurrentFolder() const override { return FCurrentFolder; }
    QString UserName() const override { return QStringLiteral("tester"); }
    QString ComputerName() const override { return QStringLiteral("TESTPC"); }

private:
    struct TDrive {
        TDriveType Type;
        QString UniversalRoot;
    };

    void Record(QStringList& AQueries, const QString& AQuery) const;

    QTemporaryDir FRoot;
    QString FExecutable;
    QString FCurrentFolder = QStringLiteral("C:\\");
    QHash<QChar, TDrive> FDrives;
    mutable QMutex FQueriesLock;
    mutable QStringList FExistenceQueries;
    mutable QStringList FDriveTypeQueries;
};
