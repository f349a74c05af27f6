/*
 * Stores record lines compactly. While every character has a Windows-1252 code, lines are kept as
 * one byte per character in FNarrow; after that, all text moves once to UTF-16 in FWideText. FEnds
 * holds each line's end offset. A narrow byte and a wide unit both stand for one character, so the
 * offsets survive the switch. Line and LineView decode narrow text on demand, and both builders at
 * the end call Reserve, then Append, then Squeeze.
 */
#include "records/RecordLines.h"

#include "platform/text/FileLines.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>

namespace {

// Writes the codes of Text to Out; false, with Out half written, when some
// character has none.
bool EncodeNarrow(QStringView AText, char* AOut) {
    const char16_t* text = AText.utf16();
    const qsizetype size = AText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        // ASCII is its own code, and the table lookup handles the rest.
        if (c < 0x80) {
            AOut[i] = char(c);
            continue;
        }
        const int code = Windows1252Code(c);
        if (code < 0)
            return false;
        AOut[i] = char(code);
    }
    return true;
}

} // namespace

QString TRecordLines::Line(qsizetype AIndex, qsizetype AMaxLength) const {
    const qsizetype start = Start(AIndex);
    qsizetype length = End(AIndex) - start;
    // A negative MaxLength leaves the line whole.
    if (AMaxLength >= 0)
        length = std::min(length, AMaxLength);
    if (FWide)
        return FWideText.mid(start, length);
    QString line;
    DecodeWindows1252Into(QByteArrayView(FNarrow.constData() + start, length), line);
    return line;
}

QStringView TRecordLines::LineView(qsizetype AIndex, QString& ABuffer) const {
    const qsizetype start = Start(AIndex);
    const qsizetype length = End(AIndex) - start;
    // In wide mode the view points into the stored text. In narrow mode it points into Buffer, so
    // it holds only until Buffer is next changed.
    if (FWide)
        return QStringView(FWideText).sliced(start, length);
    ABuffer.resize(0); // keeps its room for the next line
    DecodeWindows1252Into(QByteArrayView(FNarrow.constData() + start, length), ABuffer);
    return ABuffer;
}

void TRecordLines::Append(QStringView ALine) {
    if (!FWide) {
        const qsizetype at = FNarrow.size();
        FNarrow.resize(at + ALine.size());
        // On the first line with a character outside Windows-1252, the bytes just written are
        // dropped and everything so far is widened. This line and all later ones then go to
        // FWideText.
        if (EncodeNarrow(ALine, FNarrow.data() + at)) {
            FEnds.push_back(FNarrow.size());
            return;
        }
        FNarrow.resize(at);
        Widen();
    }
    FWideText.append(ALine);
    FEnds.push_back(FWideText.size());
}

void TRecordLines::Widen() {
    // Reserving at least FReserve carries an earlier Reserve over to the wide buffer.
    FWideText.reserve(std::max(FReserve, FNarrow.size()));
    DecodeWindows1252Into(FNarrow, FWideText);
    FNarrow = QByteArray();
    FWide = true;
}

void TRecordLines::Reserve(qsizetype ACharacters) {
    FReserve = ACharacters;
    if (FWide)
        FWideText.reserve(ACharacters);
    else
        FNarrow.reserve(ACharacters);
}

void TRecordLines::Squeeze() {
    FNarrow.squeeze();
    FWideText.squeeze();
    FEnds.shrink_to_fit();
    // Zeroing FReserve keeps a later Widen from reserving the old, larger size again.
    FReserve = 0;
}

void TRecordLines::Clear() {
    *this = TRecordLines();
}

qsizetype TRecordLines::MemoryUsed() const {
    // Counts capacities rather than sizes, in bytes: one per narrow character, two per UTF-16
    // unit.
    return FNarrow.capacity() + FWideText.capacity() * qsizetype(sizeof(QChar)) +
           qsizetype(FEnds.capacity() * sizeof(qsizetype));
}

TRecordLines ReadRecordLines(const QString& AFileName) {
    TTextFileReader reader(AFileName);
    TRecordLines lines;
    // A file has no more characters than bytes, whatever its encoding.
    if (reader.SizeHint() > 0)
        lines.Reserve(qsizetype(reader.SizeHint()));
    ForEachFileLine(reader, [&](QStringView ALine) { lines.Append(ALine); });
    lines.Squeeze();
    return lines;
}

TRecordLines SplitRecordLines(QStringView AText) {
    TRecordLines lines;
    // The lines together have no more characters than the text they came from.
    lines.Reserve(AText.size());
    ForEachLine(AText, [&lines](QStringView ALine) { lines.Append(ALine); });
    lines.Squeeze();
    return lines;
}
