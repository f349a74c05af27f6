#pragma once

#include "segments/RecordVerdict.h"

#include <QColor>
#include <QIcon>

// The mark of a record's verdict before its row in the record list: a green
// tick for a record of its layout's length, a red cross for one of another
// length and a grey dot for a line that names no segment. The shapes tell the
// verdicts apart where the colours cannot (to the colour-blind, on a grey
// screen); the colours are the breakout's record mark's. A mark is the same
// whether or not its row is selected.
QColor VerdictColour(TRecordVerdict AVerdict);
const QIcon& VerdictMark(TRecordVerdict AVerdict);

// The side of the marks, in pixels.
inline constexpr int VerdictMarkSize = 12;
