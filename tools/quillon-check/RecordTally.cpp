#include "tools/quillon-check/RecordTally.h"

void TRecordTally::Count(QStringView ATitle, TRecordVerdict AVerdict) {
    ++Records;
    if (AVerdict == TRecordVerdict::Mismatch)
        ++Mismatched;
    else if (AVerdict == TRecordVerdict::Unknown)
        ++Unknown;
    CountTitle(ATitle, 1);
}

void TRecordTally::Add(const TRecordTally& ALater) {
    Records += ALater.Records;
    Mismatched += ALater.Mismatched;
    Unknown += ALater.Unknown;
    for (const auto& [title, count] : ALater.PerTitle)
        CountTitle(title, count);
}

void TRecordTally::CountTitle(QStringView ATitle, long long ACount) {
    // The segments of an incident come in the same order each time: the
    // search starts at the title after the last one counted.
    // (Wrapped round by hand: a division for every record costs more than
    // the rest of the count.)
    const size_t titles = PerTitle.size();
    size_t at = FNextTitle;
    for (size_t i = 0; i < titles; ++i, ++at) {
        if (at >= titles)
            at = 0;
        auto& [title, count] = PerTitle[at];
        if (title.data() == ATitle.data()) { // titles are fixed texts: one address each
            count += ACount;
            FNextTitle = at + 1;
            return;
        }
    }
    PerTitle.emplace_back(ATitle, ACount);
    FNextTitle = 0;
}
