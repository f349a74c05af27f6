/*
 * Writes a record store to an export sink as CR LF lines in the encoding SavedEncodingOf picks,
 * putting a byte-order mark first for the Unicode encodings, and asks the sink every
 * StopCheckInterval lines whether to go on.
 */
#include "app/SavedRecords.h"

#include <QStringEncoder>
#include <optional>

namespace {

constexpr QByteArrayView LineBreak = "\r\n";
// How many lines are written between looks at whether to stop.
constexpr qsizetype StopCheckInterval = 4096;

bool HasUnpairedSurrogate(QStringView AText) {
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        // A high surrogate followed by a low one is a pair, and both are skipped; any other
        // surrogate, such as a low one first, makes the text unpaired.
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// Every character of a narrow store has its Windows-1252 code.
void AppendWindows1252(QStringView ALine, TExportSink& AOut) {
    char* out = AOut.Room(ALine.size());
    for (const QChar c : ALine)
        *out++ = c.unicode() < 0x80 ? char(c.unicode()) : char(Windows1252Code(c.unicode()));
    AOut.Used(out);
}

void AppendEncoded(QStringView ALine, QStringEncoder& AEncoder, TExportSink& AOut) {
    // requiredSpace is an upper bound; appendToBuffer returns the end of what it wrote, so Used
    // keeps only that.
    char* out = AOut.Room(AEncoder.requiredSpace(ALine.size()));
    AOut.Used(AEncoder.appendToBuffer(out, ALine));
}

} // namespace

TTextEncoding SavedEncodingOf(const TRecordLines& ALines) {
    // A narrow store already has a one-byte code for every character, so no scan is needed.
    if (!ALines.IsWide())
        return TTextEncoding::Windows1252;
    QString buffer;
    for (qsizetype i = 0; i < ALines.Count(); ++i)
        if (HasUnpairedSurrogate(ALines.LineView(i, buffer)))
            return TTextEncoding::Utf16LE;
    return TTextEncoding::Utf8;
}

bool WriteRecordLines(const TRecordLines& ALines, TExportSink& AOut) {
    const TTextEncoding encoding = SavedEncodingOf(ALines);
    // The byte-order mark goes first, also when there is no line.
    std::optional<QStringEncoder> encoder;
    if (encoding == TTextEncoding::Utf8) {
        encoder.emplace(QStringEncoder::Utf8);
        AOut.Append("\xEF\xBB\xBF");
    } else if (encoding == TTextEncoding::Utf16LE) {
        encoder.emplace(QStringEncoder::Utf16LE);
        AOut.Append("\xFF\xFE");
    }

    QString buffer;
    for (qsizetype i = 0; i < ALines.Count(); ++i) {
        if (i % StopCheckInterval == 0 && !AOut.Advance(i))
            return false;
        const QStringView line = ALines.LineView(i, buffer);
        if (encoder) {
            AppendEncoded(line, *encoder, AOut);
            // The break goes through the encoder so that it is in the file's encoding, two bytes a
            // character in UTF-16.
            AppendEncoded(u"\r\n", *encoder, AOut);
        } else {
            AppendWindows1252(line, AOut);
            AOut.Append(LineBreak);
        }
    }
    return AOut.Advance(ALines.Count()) && AOut.Flush();
}
