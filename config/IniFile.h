#pragma once

#include <QString>
#include <optional>
#include <vector>

// Reading of the site settings file, an INI text file, by the rules every
// program of the suite follows:
// - the whole file is read; a byte-order mark selects UTF-8 or UTF-16 (either
//   byte order), otherwise it is Windows-1252; a NUL ends the text;
// - a name that names no existing file reads as an empty file;
// - lines are trimmed of blanks; empty lines and lines beginning with ";" are
//   skipped; "[name]" opens a section; lines before the first section are
//   ignored;
// - in a section, "key=value" is an entry: key and value trimmed, the value
//   everything after the first "="; a line without "=" matches no key;
// - section and key names match without regard to letter case, and the first
//   occurrence of a section, and of a key in it, wins.

struct TIniKey {
    QString Section;
    QString Key;
};

// The values of AKeys in the file AFileName (a path in Windows form, opened
// through OsServices()), in the order of AKeys; nullopt for an absent entry.
// Only the wanted entries are kept, so a file of any size is read in one pass
// in flat memory. Raises EFOpenError when an existing file cannot be read.
std::vector<std::optional<QString>> ReadIniValues(const QString& AFileName,
                                                  const std::vector<TIniKey>& AKeys);

// An integer entry: decimal, or hexadecimal after "$" or "0x", with an
// optional sign; nullopt when the text is empty, not a number, or beyond
// 32 bits.
std::optional<qint32> ParseIniInteger(QStringView AText);
