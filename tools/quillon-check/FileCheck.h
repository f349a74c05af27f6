#pragma once

#include "tools/quillon-check/RecordReport.h"

#include "platform/text/TextFile.h"

// Walks every record line of a file through the breakout and hands each to
// Report, in flat memory however long the file is. Returns whether every
// record matched. Read errors raise EFOpenError; whatever ends the reading
// early, the report hears of it before the error goes on.
bool CheckRecords(TTextFileReader& AReader, const QString& AFileName,
                  const TSegmentMatrices& AMatrices, TRecordReport& AReport);

// The same for the record lines of a text held whole (records a database
// returned), reported under Name.
bool CheckRecordText(QStringView AText, const QString& AName, const TSegmentMatrices& AMatrices,
                     TRecordReport& AReport);
