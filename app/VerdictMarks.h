#pragma once

#include "RecordVerdict.h"

#include <QColor>
#include <QIcon>

// The mark of a record's verdict before its row in the record list: a small
// length mark in the colours of the breakout's record mark (grey for a line
// that names no segment), the same whether or not the row is selected.
QColor VerdictColour(TRecordVerdict Verdict);
const QIcon& VerdictMark(TRecordVerdict Verdict);

// The side of the marks, in pixels.
inline constexpr int VerdictMarkSize = 10;
