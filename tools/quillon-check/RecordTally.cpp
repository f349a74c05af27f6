#include "RecordTally.h"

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
    for (auto& [title, count] : PerTitle)
        if (title.data() == Title.data()) { // titles are fixed texts: one address each
            count += Count;
            return;
        }
    PerTitle.emplace_back(Title, Count);
}
