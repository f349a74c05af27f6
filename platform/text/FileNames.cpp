#include "platform/text/FileNames.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

bool IsEscapedByte(char16_t Unit) {
    return Unit >= 0xDC80 && Unit <= 0xDCFF;
}

} // namespace

QString DecodeFileName(QByteArrayView NativeName) {
    QString name(NativeName.size(), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(name.data());
    const char16_t* end = DecodeUtf8(reinterpret_cast<const uchar*>(NativeName.data()),
                                     NativeName.size(), start, TBadByte::Escape);
    name.resize(end - start);
    return name;
}

QByteArray EncodeFileName(QStringView Name) {
    // Decoding never makes a lone surrogate but for an escaped byte, and never
    // one right after a high surrogate: a well-formed pair is a character.
    QByteArray bytes;
    bytes.reserve(Name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t unit = Name[i].unicode();
        const bool paired = i > runStart && QChar::isHighSurrogate(Name[i - 1].unicode());
        if (!IsEscapedByte(unit) || paired)
            continue;
        bytes += Name.sliced(runStart, i - runStart).toUtf8();
        bytes += char(unit & 0xFF);
        runStart = i + 1;
    }
    bytes += Name.sliced(runStart).toUtf8();
    return bytes;
}

QString AbsoluteFileName(const QString& Name) {
    if (Name.startsWith(u'/'))
        return Name;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder))
        return Name; // the name still opens the file from here
    QString absolute = DecodeFileName(folder);
    if (!absolute.endsWith(u'/'))
        absolute += u'/';
    return absolute + Name;
}

QString FolderOfFileName(const QString& Name) {
    const qsizetype slash = Name.lastIndexOf(u'/');
    return slash < 0 ? QString() : Name.left(std::max<qsizetype>(slash, 1));
}

QString FileNameOfUrl(const QUrl& Url) {
    return DecodeFileName(QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl UrlOfFileName(const QString& AbsoluteName) {
    return QUrl::fromEncoded("file://" + EncodeFileName(AbsoluteName).toPercentEncoding("/"));
}
