#include "records/RecordLines.h"

#include "platform/text/FileLines.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>

namespace {

// Writes the codes of Text to Out; false, with Out half written, when some
// character has none.
bool EncodeNarrow(QStringView Text, char* Out) {
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            Out[i] = char(c);
            continue;
        }
        const int code = Windows1252Code(c);
        if (code < 0)
            return false;
        Out[i] = char(code);
    }
    return true;
}

} // namespace

QString TRecordLines::Line(qsizetype Index, qsizetype MaxLength) const {
    const qsizetype start = Start(Index);
    qsizetype length = End(Index) - start;
    if (MaxLength >= 0)
        length = std::min(length, MaxLength);
    if (FWide)
        return FWideText.mid(start, length);
    QString line;
    DecodeWindows1252Into(QByteArrayView(FNarrow.constData() + start, length), line);
    return line;
}

QStringView TRecordLines::LineView(qsizetype Index, QString& Buffer) const {
    const qsizetype start = Start(Index);
    const qsizetype length = End(Index) - start;
    if (FWide)
        return QStringView(FWideText).sliced(start, length);
    Buffer.resize(0); // keeps its room for the next line
    DecodeWindows1252Into(QByteArrayView(FNarrow.constData() + start, length), Buffer);
    return Buffer;
}

void TRecordLines::Append(QStringView Line) {
    if (!FWide) {
        const qsizetype at = FNarrow.size();
        FNarrow.resize(at + Line.size());
        if (EncodeNarrow(Line, FNarrow.data() + at)) {
            FEnds.push_back(FNarrow.size());
            return;
        }
        FNarrow.resize(at);
        Widen();
    }
    FWideText.append(Line);
    FEnds.push_back(FWideText.size());
}

void TRecordLines::Widen() {
    FWideText.reserve(std::max(FReserve, FNarrow.size()));
    DecodeWindows1252Into(FNarrow, FWideText);
    FNarrow = QByteArray();
    FWide = true;
}

void TRecordLines::Reserve(qsizetype Characters) {
    FReserve = Characters;
    if (FWide)
        FWideText.reserve(Characters);
    else
        FNarrow.reserve(Characters);
}

void TRecordLines::Squeeze() {
    FNarrow.squeeze();
    FWideText.squeeze();
    FEnds.shrink_to_fit();
    FReserve = 0;
}

void TRecordLines::Clear() {
    *this = TRecordLines();
}

qsizetype TRecordLines::MemoryUsed() const {
    return FNarrow.capacity() + FWideText.capacity() * qsizetype(sizeof(QChar)) +
           qsizetype(FEnds.capacity() * sizeof(qsizetype));
}

TRecordLines ReadRecordLines(const QString& FileName) {
    TTextFileReader reader(FileName);
    TRecordLines lines;
    // A file has no more characters than bytes, whatever its encoding.
    if (reader.SizeHint() > 0)
        lines.Reserve(qsizetype(reader.SizeHint()));
    ForEachFileLine(reader, [&](QStringView line) { lines.Append(line); });
    lines.Squeeze();
    return lines;
}

TRecordLines SplitRecordLines(QStringView Text) {
    TRecordLines lines;
    lines.Reserve(Text.size());
    ForEachLine(Text, [&lines](QStringView Line) { lines.Append(Line); });
    lines.Squeeze();
    return lines;
}
