/*
 * Turns a measured record into a whole-record verdict and gives length verdicts their report
 * words.
 */
#include "segments/RecordVerdict.h"

TRecordVerdict RecordVerdictOf(const TRecordCut& ACut) {
    // No layout applied, so the length verdict is not consulted.
    if (ACut.Segment.Matrix == nullptr)
        return TRecordVerdict::Unknown;
    return ACut.Verdict == lvMatch ? TRecordVerdict::Match : TRecordVerdict::Mismatch;
}

TRecordVerdict JudgeRecord(QStringView ALine, const TSegmentMatrices& AMatrices,
                           TRecordCut& AScratch) {
    MeasureRecord(ALine, AMatrices, AScratch);
    return RecordVerdictOf(AScratch);
}

const char* LengthVerdictName(TLengthVerdict AVerdict) {
    switch (AVerdict) {
    case lvMatch:
        return "match";
    case lvMismatch:
        return "mismatch";
    // lvNone ends the switch and takes the fallback word below.
    case lvNone:
        break;
    }
    return "none";
}
