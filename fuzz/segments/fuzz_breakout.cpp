// Feeds arbitrary bytes through the file reader, the line rule and the
// breakout, and checks what must hold for any input: a file read line by line
// splits exactly like its whole text, and every character of a record line
// lands in exactly one field. (Text cut into pieces anywhere is the business
// of fuzz/text.)

#include "Breakout.h"
#include "platform/text/FileLines.h"
#include "platform/text/TextDecoder.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Require(bool Condition) {
    if (!Condition)
        std::abort();
}

QStringList ReadThroughFile(const uint8_t* Data, size_t Size) {
    const int fd = memfd_create("fuzz", 0);
    Require(fd >= 0);
    Require(write(fd, Data, Size) == ssize_t(Size));
    lseek(fd, 0, SEEK_SET);
    QStringList lines;
    {
        TTextFileReader reader(fd, QStringLiteral("fuzz"));
        ForEachFileLine(reader, [&](QStringView line) { lines.append(line.toString()); });
    }
    close(fd);
    return lines;
}

void CheckBreakout(const QString& Line) {
    const TBreakoutResult r = BreakoutMessage(Line, SharedMatrices());
    qsizetype actual = 0;
    for (const TBreakoutField& field : r.Fields)
        actual += field.Value.size();
    Require(actual == r.ActualLength);
    Require(actual <= Line.size());
    Require((r.Matrix == nullptr) == (r.Title == UnknownTitle));
    if (r.Matrix)
        Require(r.Fields.size() >= r.Matrix->RowCount());
    Require((r.Verdict == lvMatch) == (r.ExpectedLength == r.ActualLength && r.ActualLength > 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QStringList lines = SplitLines(DecodeText(bytes));
    Require(ReadThroughFile(Data, Size) == lines);
    for (const QString& line : lines)
        CheckBreakout(line);
    return 0;
}
