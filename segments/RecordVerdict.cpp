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
