#pragma once

#include <span>

// The printed form of a layout: one row per field, as in the format's own
// documentation. BuildMatrices turns these into TMatrixArray values.
struct TLayoutRow {
    const char* Name;
    const char* Width;
};

using TLayoutTable = std::span<const TLayoutRow>;

namespace MtibrsLayouts {
extern const TLayoutTable CommonHead; // rows 1 to 8 of every MTIBRS segment
extern const TLayoutTable Zero;       // the rows after the common head, per segment
extern const TLayoutTable Admin;
extern const TLayoutTable Offense;
extern const TLayoutTable Property;
extern const TLayoutTable Victim;
extern const TLayoutTable Offender;
extern const TLayoutTable Arrestee;
} // namespace MtibrsLayouts

namespace GaUcrLayouts {
extern const TLayoutTable Incident;
extern const TLayoutTable Arrest;
extern const TLayoutTable Clearance;
extern const TLayoutTable FVIncident;
extern const TLayoutTable FVSupplement;
extern const TLayoutTable FVClearance;
} // namespace GaUcrLayouts
