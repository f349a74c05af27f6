#pragma once

#include "segments/SegmentMatrices.h"

#include <cstdio>
#include <random>
#include <span>
#include <string>

// Generated submission records for benchmarks, demos and fuzz seeds.

// A segment type as a generator sees it: what names it in the line (the
// MTIBRS level digit or the GA UCR record-type letter) and its layout.
struct TRecordKind {
    char Head;
    TMatrixArray TSegmentMatrices::*Matrix;

    bool IsMtibrs() const { return Head >= '0' && Head <= '9'; }
};

// Every segment type once, "S" included, in the order a mix cycles through them.
std::span<const TRecordKind> RecordKinds();
const TRecordKind& VictimKind();

// A record of Kind whose fields are exactly as wide as their layout rows,
// except FaultyRow (when not -1), which is one character too long or short.
// Delimited records have "|" after every field.
std::string MakeRecord(const TSegmentMatrices& AMatrices, const TRecordKind& AKind, bool ADelimited,
                       std::mt19937& ARandom, qsizetype AFaultyRow = -1);

struct TRecordMix {
    long Count = 1000;
    int FaultyPercent = 5; // of those, one in eight names no known segment
    unsigned Seed = 1;
    long LeadingVictims = 0; // well-formed fixed-width Victim records before the mix starts
};

// Writes Mix.Count records with CR LF breaks: every kind in turn, every third
// one delimited.
void WriteRecords(const TSegmentMatrices& AMatrices, const TRecordMix& AMix, std::FILE* AOut);
