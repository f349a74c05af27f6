#include "platform/os/WindowsPath.h"

#include <QStringList>

namespace {

bool IsSeparator(QChar AC) {
    return AC == u'\\' || AC == u'/';
}

bool HasDriveLetter(QStringView APath) {
    return APath.size() >= 2 && APath[1] == u':';
}

bool IsNetworkPath(QStringView APath) {
    return APath.size() >= 2 && IsSeparator(APath[0]) && IsSeparator(APath[1]);
}

// Root + the folders of ARest with "." and ".." resolved.
QString Normalise(const QString& ARoot, QStringView ARest) {
    QStringList folders;
    for (QStringView part : ARest.split(u'\\', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!folders.isEmpty())
                folders.removeLast();
            continue;
        }
        folders.append(part.toString());
    }
    QString result = ARoot + u'\\' + folders.join(u'\\');
    if (!folders.isEmpty() && ARest.endsWith(u'\\'))
        result += u'\\';
    return result;
}

} // namespace

QString ExtractFilePath(QStringView APath) {
    for (qsizetype i = APath.size() - 1; i >= 0; --i)
        if (APath[i] == u'\\' || APath[i] == u':')
            return APath.left(i + 1).toString();
    return {};
}

QString ExtractFileDrive(QStringView APath) {
    if (HasDriveLetter(APath))
        return APath.left(2).toString();
    if (APath.size() >= 2 && APath[0] == u'\\' && APath[1] == u'\\') {
        // Past the server name and the share name.
        qsizetype separators = 0;
        for (qsizetype i = 2; i < APath.size(); ++i)
            if (APath[i] == u'\\' && ++separators == 2)
                return APath.left(i).toString();
        return APath.toString();
    }
    return {};
}

QString ExpandFileName(QStringView APath, QStringView ACurrentFolder) {
    QString path = APath.toString().replace(u'/', u'\\');
    const QString current = ACurrentFolder.toString().replace(u'/', u'\\');
    if (IsNetworkPath(path)) {
        const QString share = ExtractFileDrive(path);
        return Normalise(share, QStringView(path).mid(share.size()));
    }
    if (HasDriveLetter(path)) {
        const QString drive = path.left(2).toUpper();
        if (path.size() > 2 && path[2] == u'\\')
            return Normalise(path.left(2), QStringView(path).mid(2));
        // "X:name" is relative to the current folder of drive X; only the
        // current drive has one we know.
        if (ExtractFileDrive(current).toUpper() == drive)
            return ExpandFileName(QString(current + u'\\' + path.mid(2)), current);
        return Normalise(path.left(2), QStringView(path).mid(2));
    }
    if (path.startsWith(u'\\')) {
        const QString drive = ExtractFileDrive(current);
        return Normalise(drive, path);
    }
    // A root folder such as "\" already ends in a separator; another would
    // make "\\name", which reads as a network share.
    QString combined = current.endsWith(u'\\') ? current + path : current + u'\\' + path;
    // A current folder is absolute; should it not be, its root stands in.
    if (!combined.startsWith(u'\\') && !HasDriveLetter(combined))
        combined.prepend(u'\\');
    return ExpandFileName(combined, current);
}
