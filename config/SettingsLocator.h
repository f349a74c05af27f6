#pragma once

#include <QString>
#include <QStringList>

// Finds the site settings file that every program of the suite installed at
// a site shares. Paths are in Windows form (see OsServices.h); the operating
// system is asked through OsServices().

// The running executable's full file name.
QString GetExeName();
// The folder part of GetExeName, trimmed of blanks.
QString GetExeFolder();
// Whether "Wendmoor.ini" (a mobile installation) lies in the folder part of APath.
bool IsMobileFolder(const QString& APath);
// The "Brixholt.Cfg\" folder beside the first "BRIXHOLT.APP" (any letter
// case) in APath; without that marker, the relative "Brixholt.Cfg\".
QString GetCfgFolder(const QString& APath);
// Whether ARoot ("D:\") is a fixed or a network drive.
bool IsFixedOrNetworkDrive(const QString& ARoot);

// APath as people find it on this machine, for messages: the file system's
// own name, made absolute; APath itself when it cannot name anything here.
QString ShownFileName(const QString& APath);

// Every place the settings file for AExePath is looked for, in the order of
// FindSettingsFile.
QStringList SettingsFileCandidates(const QString& AExePath);

// The settings file for the executable AExePath (its full name or its folder
// with a trailing "\"; empty for the running one): "Wendmoor.ini" beside it,
// else "Brixholt.ini" in the marker's "Brixholt.Cfg", then in "\Brixholt.Cfg"
// of its own drive, then of every fixed or network drive from C to Z. The
// name is returned exactly as it was built. Raises ESettingsFileNotFound when
// there is none.
QString FindSettingsFile(const QString& AExePath);
