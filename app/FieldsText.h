#pragma once

#include "segments/Breakout.h"

#include <QString>

// The fields of a broken-out record as text to paste elsewhere: a line
// "name<TAB>value" per field in breakout order, the extra data last, each
// value the record's own characters.
QString FieldsText(const TBreakoutResult& ARecord);
