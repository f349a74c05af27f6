#pragma once

#include "segments/Breakout.h"

#include <QStringView>
#include <cstdint>

// What a record comes to as a whole, as the batch checker counts it and the
// record list marks it.
enum class TRecordVerdict : std::uint8_t {
    Match,    // a known segment whose length is the layout's
    Mismatch, // a known segment of another length
    Unknown,  // the line names no known segment
};

TRecordVerdict RecordVerdictOf(const TRecordCut& ACut);

// Measures Line into Scratch (MeasureRecord; reused, so that a walk over many lines does not
// allocate per line) and gives its verdict.
TRecordVerdict JudgeRecord(QStringView ALine, const TSegmentMatrices& AMatrices,
                           TRecordCut& AScratch);

// The word the reports (quillon-check --json, the window's exported check
// results) give a record's length verdict: "match", "mismatch" or "none".
const char* LengthVerdictName(TLengthVerdict AVerdict);
