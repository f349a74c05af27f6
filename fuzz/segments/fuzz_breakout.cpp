// Feeds arbitrary bytes through the file reader, the line rule and the
// breakout, and checks what must hold for any input: a file read line by line
// splits exactly like its whole text, and every character of a record line
// lands in exactly one field. (Text cut into pieces anywhere is the business
// of fuzz/text.) The same file cut into line pieces brings the same lines,
// and measuring a record agrees with cutting it. A Windows-1252 file walked
// as it is stored brings the same lines, measured and cut alike.

#include "platform/text/FileLines.h"
#include "platform/text/LinePieces.h"
#include "platform/text/TextDecoder.h"
#include "segments/Breakout.h"

#include <cstdlib>
#include <sys/mman.h>
#include <type_traits>
#include <unistd.h>

namespace {

void Require(bool ACondition) {
    if (!ACondition)
        std::abort();
}

// The input as a file in memory, read from its start.
int MemoryFile(const uint8_t* AData, size_t ASize) {
    const int fd = memfd_create("fuzz", 0);
    Require(fd >= 0);
    Require(write(fd, AData, ASize) == ssize_t(ASize));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

QStringList ReadThroughFile(const uint8_t* AData, size_t ASize) {
    const int fd = MemoryFile(AData, ASize);
    QStringList lines;
    {
        TTextFileReader reader(fd, QStringLiteral("fuzz"));
        ForEachFileLine(reader, [&](QStringView ALine) { lines.append(ALine.toString()); });
    }
    close(fd);
    return lines;
}

// Measuring a record gives what cutting it gives, but the fields; measuring and
// cutting a line of Windows-1252 bytes give what they give for its text.
void RequireSameMeasure(const TRecordCut& AMeasured, const TRecordCut& ACut) {
    Require(AMeasured.Segment.Matrix == ACut.Segment.Matrix);
    Require(AMeasured.Segment.Title.data() == ACut.Segment.Title.data());
    Require(AMeasured.Extra.Start == ACut.Extra.Start &&
            AMeasured.Extra.Length == ACut.Extra.Length);
    Require(AMeasured.ExpectedLength == ACut.ExpectedLength);
    Require(AMeasured.ActualLength == ACut.ActualLength);
    Require(AMeasured.Verdict == ACut.Verdict);
}

void CheckMeasure(const QString& ALine) {
    TRecordCut cut, measured;
    CutRecord(ALine, SharedMatrices(), cut);
    MeasureRecord(ALine, SharedMatrices(), measured);
    Require(measured.Fields.empty());
    RequireSameMeasure(measured, cut);
}

void CheckStoredLine(QByteArrayView ALine, const QString& AText) {
    TRecordCut cut, storedCut, storedMeasure;
    CutRecord(AText, SharedMatrices(), cut);
    CutRecord(ALine, SharedMatrices(), storedCut);
    MeasureRecord(ALine, SharedMatrices(), storedMeasure);
    RequireSameMeasure(storedMeasure, cut);
    RequireSameMeasure(storedCut, cut);
    Require(storedCut.Fields.size() == cut.Fields.size());
    for (size_t i = 0; i < cut.Fields.size(); ++i)
        Require(storedCut.Fields[i].Start == cut.Fields[i].Start &&
                storedCut.Fields[i].Length == cut.Fields[i].Length);
}

// How a piece's lines are walked: decoded, or as stored where each byte is a
// character.
enum class TWalk { Decoded, AsStored };

// The same file cut into line pieces of a few bytes each, every line numbered
// by its piece.
QStringList ReadThroughPieces(const uint8_t* AData, size_t ASize, TWalk AWalk) {
    const int fd = MemoryFile(AData, ASize);
    QStringList lines;
    {
        TTextFileReader reader(fd, QStringLiteral("fuzz"));
        TLinePieceReader pieces(reader, qsizetype(1 + ASize % 13));
        TLinePiece piece;
        QString text;
        const auto keep = [&](auto ALine) {
            if constexpr (std::is_same_v<decltype(ALine), QByteArrayView>) {
                QString decoded;
                DecodeWindows1252Into(ALine, decoded);
                CheckStoredLine(ALine, decoded);
                lines.append(decoded);
            } else {
                lines.append(ALine.toString());
            }
        };
        while (pieces.Next(piece)) {
            Require(piece.FirstLine == lines.size() + 1);
            if (AWalk == TWalk::AsStored)
                ForEachPieceLineAsStored(piece, text, keep);
            else
                ForEachPieceLine(piece, text, keep);
        }
    }
    close(fd);
    return lines;
}

void CheckBreakout(const QString& ALine) {
    const TBreakoutResult r = BreakoutMessage(ALine, SharedMatrices());
    qsizetype actual = 0;
    for (const TBreakoutField& field : r.Fields)
        actual += field.Value.size();
    Require(actual == r.ActualLength);
    Require(actual <= ALine.size());
    Require((r.Matrix == nullptr) == (r.Title == UnknownTitle));
    if (r.Matrix)
        Require(r.Fields.size() >= r.Matrix->RowCount());
    Require((r.Verdict == lvMatch) == (r.ExpectedLength == r.ActualLength && r.ActualLength > 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    const QStringList lines = SplitLines(DecodeText(bytes));
    Require(ReadThroughFile(AData, ASize) == lines);
    Require(ReadThroughPieces(AData, ASize, TWalk::Decoded) == lines);
    Require(ReadThroughPieces(AData, ASize, TWalk::AsStored) == lines);
    for (const QString& line : lines) {
        CheckBreakout(line);
        CheckMeasure(line);
    }
    return 0;
}
