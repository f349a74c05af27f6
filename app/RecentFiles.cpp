/*
 * Keeps the recent-file list and last folder in the user's settings as encoded byte arrays,
 * decoding them on every read, so each call reads the settings afresh. Add keeps the list newest
 * first without repeats: with a,b,c,d,e,f, adding d gives d,a,b,c,e,f, and adding g gives
 * g,a,b,c,d,e.
 */
#include "app/RecentFiles.h"

#include "app/UserSettings.h"

#include "platform/text/FileNames.h"

namespace {

const QString FilesKey = QStringLiteral("RecentFiles/Files");
const QString FolderKey = QStringLiteral("RecentFiles/LastFolder");

} // namespace

QStringList TRecentFiles::Files() const {
    QStringList files;
    for (const QVariant& name : UserSettings().value(FilesKey).toList())
        files << DecodeFileName(name.toByteArray());
    return files;
}

QString TRecentFiles::LastFolder() const {
    return DecodeFileName(UserSettings().value(FolderKey).toByteArray());
}

void TRecentFiles::Add(const QString& AFileName) {
    QStringList files = Files();
    files.removeAll(AFileName);
    files.prepend(AFileName);
    QVariantList names;
    for (const QString& file : files.first(std::min(files.size(), MaxFiles)))
        names << EncodeFileName(file);
    QSettings settings = UserSettings();
    settings.setValue(FilesKey, names);
    settings.setValue(FolderKey, EncodeFileName(FolderOfFileName(AFileName)));
}
