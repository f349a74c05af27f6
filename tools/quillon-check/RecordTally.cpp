#include "tools/quillon-check/RecordTally.h"

void TRecordTally::Count(QStringView Title, TRecordVerdict Verdict) {
    ++Records;
    if (Verdict == TRecordVerdict::Mismatch)
        ++Mismatched;
    else if (Verdict == TRecordVerdict::Unknown)
        ++Unknown;
    CountTitle(Title, 1);
}

void TRecordTally::Add(const TRecordTally& Later) {
    Records += Later.Records;
    Mismatched += Later.Mismatched;
    Unknown += Later.Unknown;
    for (const auto& [title, count] : Later.PerTitle)
        CountTitle(title, count);
}

void TRecordTally::CountTitle(QStringView Title, long long Count) {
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
        if (title.data() == Title.data()) { // titles are fixed texts: one address each
            count += Count;
            FNextTitle = at + 1;
            return;
        }
    }
    PerTitle.emplace_back(Title, Count);
    FNextTitle = 0;
}
