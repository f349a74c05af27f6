#include "app/BadFieldWalk.h"

#include "segments/Breakout.h"

TBadFieldWalk::TBadFieldWalk(const TRecordLines& Lines, const TListVerdicts& Verdicts,
                             const TSegmentMatrices& Matrices)
    : FLines(Lines), FVerdicts(Verdicts), FMatrices(Matrices) {}

qsizetype TBadFieldWalk::NextInLine(qsizetype Line, qsizetype Field) const {
    const TBreakoutResult breakout = BreakoutMessage(FLines.Line(Line), FMatrices);
    for (qsizetype field = std::max<qsizetype>(Field + 1, 0); field < breakout.Fields.size();
         ++field)
        if (!breakout.Fields[field].Matches())
            return field;
    return -1;
}

std::optional<TFieldPlace> TBadFieldWalk::Next(TFieldPlace From) const {
    if (From.Line >= 0 && From.Line < FLines.Count()) {
        const qsizetype field = NextInLine(From.Line, From.Field);
        if (field >= 0)
            return TFieldPlace{From.Line, field};
    }
    // A record whose verdict is not Match has a field that differs, unless it
    // is too short to have fields at all.
    for (qsizetype line = std::max<qsizetype>(From.Line + 1, 0); line < FLines.Count(); ++line) {
        if (FVerdicts.At(line) == TRecordVerdict::Match)
            continue;
        const qsizetype field = NextInLine(line, -1);
        if (field >= 0)
            return TFieldPlace{line, field};
    }
    return std::nullopt;
}
