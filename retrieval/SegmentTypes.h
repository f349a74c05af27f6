#pragma once

#include <QString>
#include <QStringList>

// The segment types a retrieval can fetch, in the order of the window's
// segment combo: the index is what a retrieval switches on.
enum TSegmentType {
    stAdmin,
    stOffense,
    stProperty,
    stVictim,
    stOffender,
    stArrestee,
    stZeroReporting,
    stGAIncident,
    stGAArrest,
    stGAClearance,
    stGAFVIncident,
};
inline constexpr int SegmentTypeCount = stGAFVIncident + 1;

// The item texts, by index: "Admin", "Offense", ... "GA FV Incident".
const QStringList& SegmentTypeNames();

// The index an item text (letter case ignored) or a decimal index names; -1
// when it names none.
int FindSegmentType(const QString& ANameOrIndex);
