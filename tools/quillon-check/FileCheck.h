#pragma once

#include "tools/quillon-check/RecordReport.h"

#include "platform/text/TextFile.h"

// Walks every record line of a file through the breakout and hands each to
// Report, in flat memory however long the file is. Returns whether every
// record matched. Read errors raise EFOpenError; whatever ends the reading
// early, the report hears of it before the error goes on.
bool CheckRecords(TTextFileReader& Reader, const QString& FileName,
                  const TSegmentMatrices& Matrices, TRecordReport& Report);

// The same for the record lines of a text held whole (records a database
// returned), reported under Name.
bool CheckRecordText(QStringView Text, const QString& Name, const TSegmentMatrices& Matrices,
                     TRecordReport& Report);
