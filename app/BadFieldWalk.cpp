/*
 * Finds the next field whose value does not have its layout's width. It looks first in the
 * starting line after the given field, then in each later line whose verdict is not Match. Every
 * look breaks the line out afresh against the matrices, so nothing is kept between calls.
 */
#include "app/BadFieldWalk.h"

#include "segments/Breakout.h"

TBadFieldWalk::TBadFieldWalk(const TRecordLines& ALines, const TListVerdicts& AVerdicts,
                             const TSegmentMatrices& AMatrices)
    : FLines(ALines), FVerdicts(AVerdicts), FMatrices(AMatrices) {}

qsizetype TBadFieldWalk::NextInLine(qsizetype ALine, qsizetype AField) const {
    const TBreakoutResult breakout = BreakoutMessage(FLines.Line(ALine), FMatrices);
    // The max with 0 makes any Field below -1 start at the first field too.
    for (qsizetype field = std::max<qsizetype>(AField + 1, 0); field < breakout.Fields.size();
         ++field)
        if (!breakout.Fields[field].Matches())
            return field;
    return -1;
}

std::optional<TFieldPlace> TBadFieldWalk::Next(TFieldPlace AFrom) const {
    if (AFrom.Line >= 0 && AFrom.Line < FLines.Count()) {
        const qsizetype field = NextInLine(AFrom.Line, AFrom.Field);
        if (field >= 0)
            return TFieldPlace{AFrom.Line, field};
    }
    // A record whose verdict is not Match has a field that differs, unless it
    // is too short to have fields at all.
    for (qsizetype line = std::max<qsizetype>(AFrom.Line + 1, 0); line < FLines.Count(); ++line) {
        // Lines judged Match are passed over without being broken out.
        if (FVerdicts.At(line) == TRecordVerdict::Match)
            continue;
        const qsizetype field = NextInLine(line, -1);
        if (field >= 0)
            return TFieldPlace{line, field};
    }
    return std::nullopt;
}
