#pragma once

#include <QString>
#include <QStringList>

// Names for the indexes of the segment-type table (SegmentTypeTable.h), which
// is the order of the window's segment combo, for the code that picks out a
// type; a new row needs a name here only when code picks it out.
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

// How many rows the segment-type table has.
extern const int SegmentTypeCount;

// The item texts, by index: "Admin", "Offense", ... "GA FV Incident".
const QStringList& SegmentTypeNames();

// The index an item text (letter case ignored) or a decimal index names; -1
// when it names none.
int FindSegmentType(const QString& ANameOrIndex);
