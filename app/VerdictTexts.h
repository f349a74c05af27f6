#pragma once

#include "segments/Breakout.h"
#include "segments/RecordVerdict.h"

#include <QString>

// The verdicts of the window in words: what a length mark says in its tooltip
// and to a screen reader, so that no verdict is told by its colour alone.

// A field's or a record's length against the layout's: "Length matches", or
// "Length differs: expected 8, found 9".
QString LengthVerdictText(qsizetype AExpected, qsizetype AFound);

// The record mark of a breakout. A record without length (the empty line,
// or one too short to name a segment) has nothing to judge.
QString RecordLengthText(TLengthVerdict AVerdict, qsizetype AExpected, qsizetype AFound);

// A field's note beside its columns: "Expected 8 characters, found 9"; empty
// when the field has its width.
QString FieldLengthNote(const TBreakoutField& AField);

// A row of the record list, where only the verdict is known.
QString RecordVerdictText(TRecordVerdict AVerdict);
