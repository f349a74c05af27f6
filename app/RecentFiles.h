#pragma once

#include <QString>
#include <QStringList>

// The record files the user opened last, newest first, and the folder of the
// last one, kept between runs in the user's own settings (UserSettings).
// Names keep every byte: they are stored as the bytes the file system knows
// them by.
class TRecentFiles {
public:
    static constexpr qsizetype MaxFiles = 6;

    QStringList Files() const;
    // The folder of the file opened last; empty before the first.
    QString LastFolder() const;
    // Puts FileName (an absolute name) first, once, and forgets the oldest
    // beyond MaxFiles.
    void Add(const QString& AFileName);
};
