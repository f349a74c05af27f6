/*
 * Builds submission lines from the segment layouts, one field per layout row at that row's width,
 * with at most one field a character off. WriteRecords walks the kind table with a single seeded
 * generator, so the same mix and layouts give the same output, written out in blocks of about a
 * megabyte.
 */
#include "bench/support/RecordGenerator.h"

namespace {

// 'G' and 'S' share one layout, and VictimKind relies on the Victim entry sitting at index 4.
const TRecordKind Kinds[] = {
    {'0', &TSegmentMatrices::MTZeroMatrix},     {'1', &TSegmentMatrices::MTAdminMatrix},
    {'2', &TSegmentMatrices::MTOffenseMatrix},  {'3', &TSegmentMatrices::MTPropertyMatrix},
    {'4', &TSegmentMatrices::MTVictimMatrix},   {'5', &TSegmentMatrices::MTOffenderMatrix},
    {'6', &TSegmentMatrices::MTArresteeMatrix}, {'G', &TSegmentMatrices::GAUCRIncident},
    {'S', &TSegmentMatrices::GAUCRIncident},    {'A', &TSegmentMatrices::GAUCRArrest},
    {'C', &TSegmentMatrices::GAUCRClearance},   {'F', &TSegmentMatrices::GAFVIncident},
    {'V', &TSegmentMatrices::GAFVSupplement},   {'X', &TSegmentMatrices::GAFVClearance},
};

const char Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ  ";

std::string FieldText(int AWidth, std::mt19937& ARandom) {
    std::string text;
    // A field is consecutive characters from a random start, wrapping over the 38 usable ones:
    // width 4 starting at 'Z' (index 35) gives "Z  0".
    unsigned at = ARandom() % (sizeof Alphabet - 1);
    for (int i = 0; i < AWidth; ++i)
        text.push_back(Alphabet[(at + unsigned(i)) % (sizeof Alphabet - 1)]);
    return text;
}

} // namespace

std::span<const TRecordKind> RecordKinds() {
    return Kinds;
}

const TRecordKind& VictimKind() {
    return Kinds[4];
}

std::string MakeRecord(const TSegmentMatrices& AMatrices, const TRecordKind& AKind, bool ADelimited,
                       std::mt19937& ARandom, qsizetype AFaultyRow) {
    const TMatrixArray& matrix = AMatrices.*AKind.Matrix;
    // MTIBRS lines open with a four-blank row 0 and put the level digit in row 1; GA UCR lines put
    // their letter in row 0.
    const qsizetype headRow = AKind.IsMtibrs() ? 1 : 0;
    std::string line;
    for (qsizetype row = 0; row < matrix.RowCount(); ++row) {
        std::string field = row == headRow  ? std::string(1, AKind.Head)
                            : row < headRow ? std::string("    ")
                                            : FieldText(matrix.WidthValue(row), ARandom);
        if (row == AFaultyRow)
            ARandom() % 2 ? field.push_back('+') : field.pop_back();
        line += field;
        if (ADelimited)
            line.push_back('|');
    }
    return line;
}

void WriteRecords(const TSegmentMatrices& AMatrices, const TRecordMix& AMix, std::FILE* AOut) {
    std::mt19937 random(AMix.Seed);
    std::string block;
    for (long i = 0; i < AMix.Count; ++i) {
        const bool leading = i < AMix.LeadingVictims;
        // Past the leading victims, the kind follows i itself, not the count after them: with 14
        // kinds, record 20 is Kinds[6].
        const TRecordKind& kind = leading ? VictimKind() : Kinds[size_t(i) % std::size(Kinds)];
        const bool delimited = !leading && i % 3 == 2;
        const qsizetype rows = (AMatrices.*kind.Matrix).RowCount();
        // FaultyPercent is compared with 0..99, so 5 marks about one record in twenty.
        const bool faulty = !leading && int(random() % 100) < AMix.FaultyPercent;
        if (faulty && random() % 8 == 0)
            block += "    8 a record of no known segment";
        else
            block += MakeRecord(AMatrices, kind, delimited, random,
                                faulty ? 2 + qsizetype(random() % (rows - 2)) : -1);
        block += "\r\n";
        // The block is flushed once it passes 1 MiB, and the rest is written after the loop.
        if (block.size() > (1 << 20)) {
            std::fwrite(block.data(), 1, block.size(), AOut);
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), AOut);
}
