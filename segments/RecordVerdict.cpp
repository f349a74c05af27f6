#include "segments/RecordVerdict.h"

TRecordVerdict RecordVerdictOf(const TRecordCut& Cut) {
    if (Cut.Segment.Matrix == nullptr)
        return TRecordVerdict::Unknown;
    return Cut.Verdict == lvMatch ? TRecordVerdict::Match : TRecordVerdict::Mismatch;
}

TRecordVerdict JudgeRecord(QStringView Line, const TSegmentMatrices& Matrices,
                           TRecordCut& Scratch) {
    MeasureRecord(Line, Matrices, Scratch);
    return RecordVerdictOf(Scratch);
}

const char* LengthVerdictName(TLengthVerdict Verdict) {
    switch (Verdict) {
    case lvMatch:
        return "match";
    case lvMismatch:
        return "mismatch";
    case lvNone:
        break;
    }
    return "none";
}
