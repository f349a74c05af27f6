#pragma once

#include "app/ExportSink.h"
#include "records/RecordLines.h"
#include "segments/SegmentMatrices.h"

#include <QByteArray>
#include <QStringView>

// The check results of record lines as CSV (RFC 4180: CR LF after every row,
// a field quoted when it holds a comma, a quote or a line break), one row per
// record under a header row:
//
//   Line,Segment Type,Expected Length,Actual Length,Verdict,Differing Fields
//
// Line counts from 1, as quillon-check numbers lines; the segment type, both
// lengths and the verdict ("match", "mismatch" or "none") are those of
// quillon-check --json. Differing Fields names each field whose width is not
// its layout's, "Name (field N): expected W, found F", joined by "; ".
// The text is UTF-8; it holds only layout names and numbers.

// Writes the results of every line of Lines; false when the sink stopped it.
bool WriteCheckResults(const TRecordLines& ALines, const TSegmentMatrices& AMatrices,
                       TExportSink& AOut);

// Text as one CSV field: quoted when it has to be, with its quotes doubled.
QByteArray CsvField(QStringView AText);
