#pragma once

#include "platform/text/LineSplitter.h"
#include "platform/text/TextFile.h"

// Hands each line of a text file to onLine, cut by the line rule, reading the
// file piece by piece so that memory stays flat however long it is. A line is
// a view that stays valid only during the call. Read errors raise EFOpenError.
template <class OnLine> void ForEachFileLine(TTextFileReader& AReader, OnLine&& AOnLine) {
    TLineSplitter splitter;
    QString chunk;
    while (!splitter.Ended() && AReader.ReadChunk(chunk))
        splitter.Feed(chunk, AOnLine);
    splitter.Finish(AOnLine);
}
