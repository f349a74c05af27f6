/*
 * Keeps the lines of a record store as one run of text plus the end offset of each line, in one of
 * two forms: one byte a character while every character has a Windows-1252 or Latin-1 code, and
 * UTF-16 from the first line that holds one without. Append encodes each line into the byte form,
 * and on the first failure it decodes everything kept so far into the wide form and stays there.
 * Line decodes back on demand. ReadRecordLines and SplitRecordLines fill a store through a line
 * splitter, reserving an upper bound first and squeezing it afterwards.
 */
#include "RecordLines.h"

#include "LineSplitter.h"
#include "TextFile.h"

#include <array>

namespace {

// Windows-1252 between 0x80 and 0x9F; elsewhere its codes are Latin-1. The
// five codes the code page leaves undefined stand for the C1 controls of the
// same value, as the file reader decodes them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// The one-byte code of C, or -1 when it has none.
int NarrowCode(char16_t C) {
    // Outside 0x80–0x9F a character up to 0xFF is its own code; inside that range only the five
    // left as C1 controls are, since the table holds each of them at its own place.
    if (C < 0x80 || C >= 0xA0) {
        if (C <= 0xFF)
            return C;
    } else if (Cp1252High[C - 0x80] == C) {
        return C;
    }
    // Anything else is looked up by value: a character found at index 3 gets 0x83, and one found
    // in no slot, such as a surrogate, gets -1.
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == C)
            return int(0x80 + i);
    return -1;
}

// Writes the codes of Text to Out; false, with Out half written, when some
// character has none.
bool EncodeNarrow(QStringView Text, char* Out) {
    // Out must have room for one byte per UTF-16 unit of Text.
    const char16_t* text = Text.utf16();
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            Out[i] = char(c);
            continue;
        }
        const int code = NarrowCode(c);
        if (code < 0)
            return false;
        Out[i] = char(code);
    }
    return true;
}

void DecodeNarrowInto(const char* Bytes, qsizetype Size, QString& Out) {
    // fromLatin1 gives one character per byte, so only 0x80–0x9F need the table afterwards.
    Out = QString::fromLatin1(Bytes, Size);
    char16_t* text = reinterpret_cast<char16_t*>(Out.data());
    for (qsizetype i = 0; i < Size; ++i)
        if (text[i] >= 0x80 && text[i] < 0xA0)
            text[i] = Cp1252High[text[i] - 0x80];
}

} // namespace

QString TRecordLines::Line(qsizetype Index) const {
    const qsizetype start = Start(Index);
    const qsizetype length = End(Index) - start;
    if (FWide)
        return FWideText.mid(start, length);
    QString line;
    DecodeNarrowInto(FNarrow.constData() + start, length, line);
    return line;
}

void TRecordLines::Append(QStringView Line) {
    if (!FWide) {
        const qsizetype at = FNarrow.size();
        FNarrow.resize(at + Line.size());
        // On failure this line's bytes are dropped, so the narrow run holds whole lines only; its
        // offsets in FEnds stay right once widened, because each byte becomes one UTF-16 unit.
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
    // The reserve asked for earlier carries over to the wide form.
    FWideText.reserve(std::max(FReserve, FNarrow.size()));
    DecodeNarrowInto(FNarrow.constData(), FNarrow.size(), FWideText);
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
    TLineSplitter splitter;
    const auto keep = [&](QStringView line) { lines.Append(line); };
    QString chunk;
    while (!splitter.Ended() && reader.ReadChunk(chunk))
        splitter.Feed(chunk, keep);
    splitter.Finish(keep);
    lines.Squeeze();
    return lines;
}

TRecordLines SplitRecordLines(QStringView Text) {
    TRecordLines lines;
    lines.Reserve(Text.size());
    TLineSplitter splitter;
    const auto keep = [&](QStringView line) { lines.Append(line); };
    splitter.Feed(Text, keep);
    splitter.Finish(keep);
    lines.Squeeze();
    return lines;
}
