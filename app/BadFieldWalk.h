#pragma once

#include "app/ListVerdicts.h"
#include "records/RecordLines.h"
#include "segments/SegmentMatrices.h"

#include <optional>

// A field of a listed record: the record's line in the source, and the
// field's index among the fields of the line's breakout (its row in the
// breakout panel). Field -1 stands before the first field.
struct TFieldPlace {
    qsizetype Line = -1;
    qsizetype Field = -1;

    bool operator==(const TFieldPlace&) const = default;
};

// The way Next Bad Field takes through the listed records: the fields whose
// characters are not as many as their layout's width, in order. In the record
// it starts from every such field counts; from there it goes on through the
// records whose verdict is not Match, the records Next Bad Record goes to. It
// does not go round the end: the user is told instead.
class TBadFieldWalk {
public:
    // All three must outlive the walk.
    TBadFieldWalk(const TRecordLines& ALines, const TListVerdicts& AVerdicts,
                  const TSegmentMatrices& AMatrices);

    // The first such field after From; nothing when none comes after it.
    std::optional<TFieldPlace> Next(TFieldPlace AFrom) const;

private:
    // The first field of Line after Field that does not have its width; -1 for none.
    qsizetype NextInLine(qsizetype ALine, qsizetype AField) const;

    const TRecordLines& FLines;
    const TListVerdicts& FVerdicts;
    const TSegmentMatrices& FMatrices;
};
