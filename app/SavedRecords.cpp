#include "app/SavedRecords.h"

#include <QStringEncoder>
#include <optional>

namespace {

constexpr QByteArrayView LineBreak = "\r\n";
// How many lines are written between looks at whether to stop.
constexpr qsizetype StopCheckInterval = 4096;

bool HasUnpairedSurrogate(QStringView Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// Every character of a narrow store has its Windows-1252 code.
void AppendWindows1252(QStringView Line, TExportSink& Out) {
    char* out = Out.Room(Line.size());
    for (const QChar c : Line)
        *out++ = c.unicode() < 0x80 ? char(c.unicode()) : char(Windows1252Code(c.unicode()));
    Out.Used(out);
}

void AppendEncoded(QStringView Line, QStringEncoder& Encoder, TExportSink& Out) {
    char* out = Out.Room(Encoder.requiredSpace(Line.size()));
    Out.Used(Encoder.appendToBuffer(out, Line));
}

} // namespace

TTextEncoding SavedEncodingOf(const TRecordLines& Lines) {
    if (!Lines.IsWide())
        return TTextEncoding::Windows1252;
    QString buffer;
    for (qsizetype i = 0; i < Lines.Count(); ++i)
        if (HasUnpairedSurrogate(Lines.LineView(i, buffer)))
            return TTextEncoding::Utf16LE;
    return TTextEncoding::Utf8;
}

bool WriteRecordLines(const TRecordLines& Lines, TExportSink& Out) {
    const TTextEncoding encoding = SavedEncodingOf(Lines);
    // The byte-order mark goes first, also when there is no line.
    std::optional<QStringEncoder> encoder;
    if (encoding == TTextEncoding::Utf8) {
        encoder.emplace(QStringEncoder::Utf8);
        Out.Append("\xEF\xBB\xBF");
    } else if (encoding == TTextEncoding::Utf16LE) {
        encoder.emplace(QStringEncoder::Utf16LE);
        Out.Append("\xFF\xFE");
    }

    QString buffer;
    for (qsizetype i = 0; i < Lines.Count(); ++i) {
        if (i % StopCheckInterval == 0 && !Out.Advance(i))
            return false;
        const QStringView line = Lines.LineView(i, buffer);
        if (encoder) {
            AppendEncoded(line, *encoder, Out);
            AppendEncoded(u"\r\n", *encoder, Out);
        } else {
            AppendWindows1252(line, Out);
            Out.Append(LineBreak);
        }
    }
    return Out.Advance(Lines.Count()) && Out.Flush();
}
