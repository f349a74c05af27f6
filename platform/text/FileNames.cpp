/*
 * Converts file names between bytes and QStrings through DecodeUtf8 with escaping, so a byte that
 * is not UTF-8 round-trips as one unit in U+DC80 to U+DCFF. The absolute-name and URL helpers use
 * these conversions so no byte is lost.
 */
#include "platform/text/FileNames.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// A byte below 0x80 is valid UTF-8, so only 0x80 to 0xFF are ever escaped.
bool IsEscapedByte(char16_t AUnit) {
    return AUnit >= 0xDC80 && AUnit <= 0xDCFF;
}

} // namespace

QString DecodeFileName(QByteArrayView ANativeName) {
    // No byte decodes to more than one UTF-16 unit, so the byte count bounds the length; the
    // string is then cut to what was written.
    QString name(ANativeName.size(), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(name.data());
    const char16_t* end = DecodeUtf8(reinterpret_cast<const uchar*>(ANativeName.data()),
                                     ANativeName.size(), start, TBadByte::Escape);
    name.resize(end - start);
    return name;
}

QByteArray EncodeFileName(QStringView AName) {
    // Decoding never makes a lone surrogate but for an escaped byte, and never
    // one right after a high surrogate: a well-formed pair is a character.
    QByteArray bytes;
    bytes.reserve(AName.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const char16_t unit = AName[i].unicode();
        // A low surrogate just after a high one is the second half of a real pair and stays in the
        // run. Example: "a" then U+DC9F gives bytes "a" and 0x9F.
        const bool paired = i > runStart && QChar::isHighSurrogate(AName[i - 1].unicode());
        if (!IsEscapedByte(unit) || paired)
            continue;
        bytes += AName.sliced(runStart, i - runStart).toUtf8();
        bytes += char(unit & 0xFF);
        runStart = i + 1;
    }
    bytes += AName.sliced(runStart).toUtf8();
    return bytes;
}

QString AbsoluteFileName(const QString& AName) {
    if (AName.startsWith(u'/'))
        return AName;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder))
        return AName; // the name still opens the file from here
    QString absolute = DecodeFileName(folder);
    if (!absolute.endsWith(u'/'))
        absolute += u'/';
    return absolute + AName;
}

QString FolderOfFileName(const QString& AName) {
    const qsizetype slash = AName.lastIndexOf(u'/');
    // For "/x" the slash is at 0; keeping at least one character gives "/".
    return slash < 0 ? QString() : AName.left(std::max<qsizetype>(slash, 1));
}

QString FileNameOfUrl(const QUrl& AUrl) {
    return DecodeFileName(
        QByteArray::fromPercentEncoding(AUrl.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl UrlOfFileName(const QString& AAbsoluteName) {
    // Percent-encoding every byte but "/" keeps escaped bytes exact; FileNameOfUrl undoes both
    // steps.
    return QUrl::fromEncoded("file://" + EncodeFileName(AAbsoluteName).toPercentEncoding("/"));
}
