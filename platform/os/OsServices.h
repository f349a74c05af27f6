#pragma once

#include <QString>

// The kinds of drive the system reports for a drive root, with the codes of
// the Windows drive types.
enum class TDriveType {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// What the program asks of the operating system. Paths are in Windows form
// ("\" separators, "X:" drives, "\\server\share" network paths), the form the
// configuration logic works on; each implementation maps them to its own file
// system when it touches it.
class TOsServices {
public:
    virtual ~TOsServices() = default;

    // The running executable's full file name.
    virtual QString ExecutableFileName() const = 0;
    // Where APath lies in the file system of this machine, for opening it;
    // empty when APath cannot name anything here. A relative path stays
    // relative to the current folder.
    virtual QString NativePath(const QString& APath) const = 0;
    // APath names an existing file, not a folder; a symbolic link counts when
    // its target is a file.
    virtual bool FileExists(const QString& APath) const;
    // The type of a drive root such as "D:\".
    virtual TDriveType DriveType(const QString& ARoot) const = 0;
    // The universal name ("\\server\share\...") of a path on a mapped network
    // drive; empty for any other path.
    virtual QString UniversalName(const QString& APath) const = 0;
    // The current working folder, in Windows form.
    virtual QString CurrentFolder() const = 0;
    virtual QString UserName() const = 0;
    virtual QString ComputerName() const = 0;
};

// The services in force: the real ones of this system unless a test has put
// others in their place.
TOsServices& OsServices();

// Puts AServices in force for its lifetime, then restores the previous ones.
class TOsServicesOverride {
public:
    explicit TOsServicesOverride(TOsServices& AServices);
    ~TOsServicesOverride();
    TOsServicesOverride(const TOsServicesOverride&) = delete;
    TOsServicesOverride& operator=(const TOsServicesOverride&) = delete;

private:
    TOsServices* FPrevious;
};
