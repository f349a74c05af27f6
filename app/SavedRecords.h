#pragma once

#include "app/ExportSink.h"
#include "records/RecordLines.h"

#include "platform/text/TextEncoding.h"

// Record lines written as a text file that opens again as the same lines: one
// line per record, each ended by CR LF, in the encoding SavedEncodingOf picks.
// A record holds no line break (the line rule cut them out), so the breaks
// written are the only ones the file has.

// Windows-1252 without a byte-order mark while every character has a code
// there, as the files agencies exchange are; otherwise UTF-8 with its
// byte-order mark; UTF-16 LE with its mark when a line holds half of a
// surrogate pair, which UTF-8 cannot carry.
TTextEncoding SavedEncodingOf(const TRecordLines& ALines);

// Writes every line of Lines; false when the sink stopped it (a stop asked
// for, or a write refused).
bool WriteRecordLines(const TRecordLines& ALines, TExportSink& AOut);
