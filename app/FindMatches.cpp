#include "app/FindMatches.h"

TFindMatches::TFindMatches(qsizetype ARows, qsizetype AStart) : FRows(ARows), FStart(AStart) {}

void TFindMatches::Add(qsizetype ALooked, std::span<const qint32> AFound) {
    FLooked += ALooked;
    for (const qint32 row : AFound)
        (row >= FStart ? FAfter : FBefore).push_back(row);
}

qsizetype TFindMatches::At(qsizetype AIndex) const {
    const qsizetype before = qsizetype(FBefore.size());
    return AIndex < before ? FBefore[size_t(AIndex)] : FAfter[size_t(AIndex - before)];
}

bool TFindMatches::WasLooked(qsizetype ARow) const {
    return (ARow - FStart + FRows) % FRows < FLooked;
}

namespace {

// The first index of [0, ACount) whose value is not below AValue, for values
// that grow with the index; ACount when there is none.
template <class TValueAt>
qsizetype LowerBound(qsizetype ACount, qsizetype AValue, TValueAt AValueAt) {
    qsizetype low = 0, high = ACount;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (AValueAt(middle) < AValue)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

TFindMatches::TNearest TFindMatches::Nearest(qsizetype ARow, bool AForward, bool AInclusive) const {
    if (FRows == 0 || (IsComplete() && Count() == 0))
        return {TNearest::None};
    // The walk starts at first and goes one way round; steps(AOther) is how
    // far along it AOther comes.
    const qsizetype step = AForward ? 1 : -1;
    const qsizetype first = ((AInclusive ? ARow : ARow + step) % FRows + FRows) % FRows;
    const auto steps = [&](qsizetype AOther) {
        return ((AForward ? AOther - first : first - AOther) % FRows + FRows) % FRows;
    };
    // Rows not looked at yet are one run too: they start where the search has
    // got to and end just before its start row.
    qsizetype unlooked = FRows;
    if (!IsComplete())
        unlooked =
            !WasLooked(first) ? 0 : steps(AForward ? (FStart + FLooked) % FRows : FStart - 1);
    const qsizetype count = Count();
    if (count == 0)
        return {TNearest::Unknown};

    const auto valueAt = [this](qsizetype AIndex) { return At(AIndex); };
    qsizetype match;
    if (AForward) {
        const qsizetype index = LowerBound(count, first, valueAt);
        match = At(index < count ? index : 0);
    } else {
        const qsizetype index = LowerBound(count, first + 1, valueAt) - 1;
        match = At(index >= 0 ? index : count - 1);
    }
    if (unlooked < steps(match))
        return {TNearest::Unknown};
    return {TNearest::Found, match, AForward ? match < ARow : match > ARow};
}

qsizetype TFindMatches::OrdinalOf(qsizetype ARow) const {
    if (!IsComplete())
        return 0;
    const qsizetype index =
        LowerBound(Count(), ARow, [this](qsizetype AIndex) { return At(AIndex); });
    return index < Count() && At(index) == ARow ? index + 1 : 0;
}
