#pragma once

#include "segments/RecordVerdict.h"

#include <QStringView>
#include <utility>
#include <vector>

// How the records of a file, or of a run of its lines, came out.
struct TRecordTally {
    long long Records = 0;
    long long Mismatched = 0;
    long long Unknown = 0;
    std::vector<std::pair<QStringView, long long>> PerTitle; // in order of first appearance

    void Count(QStringView ATitle, TRecordVerdict AVerdict);
    // Adds the tally of the lines that follow these.
    void Add(const TRecordTally& ALater);
    bool AllMatched() const { return Mismatched + Unknown == 0; }

private:
    void CountTitle(QStringView ATitle, long long ACount);

    size_t FNextTitle = 0; // where the search for the next title starts
};
