/*
 * Builds TMatrixArray layouts from the static layout tables and keeps each layout's two length
 * sums current as rows are set. Fill sizes a matrix once, then sets its rows in order.
 * SharedMatrices builds the thirteen layouts a single time.
 */
#include "segments/SegmentMatrices.h"

#include "segments/LayoutTables.h"

#include <algorithm>
#include <initializer_list>

// Resizing keeps existing rows and adds rows of width 0, so the sums are recomputed over all rows
// rather than adjusted.
void TMatrixArray::SetRowCount(qsizetype ACount) {
    FRows.resize(ACount);
    FExpectedLength = FFixedLength = 0;
    for (const TRow& row : FRows) {
        FExpectedLength += row.Width;
        FFixedLength += std::max(row.Width, 0);
    }
}

void TMatrixArray::SetRow(qsizetype ARow, const QString& AName, const QString& AWidthText) {
    TRow& row = FRows[ARow];
    bool isInteger = false;
    const int width = AWidthText.toInt(&isInteger);
    const int value = isInteger ? width : 0;
    // The sums change by the difference alone: replacing width 4 with text "-2" moves
    // ExpectedLength by -6 and FixedLength by -4. Text that is not an integer counts as 0.
    FExpectedLength += value - row.Width;
    FFixedLength += std::max(value, 0) - std::max(row.Width, 0);
    row = {AName, AWidthText, value};
}

namespace {

void Fill(TMatrixArray& AMatrix, std::initializer_list<TLayoutTable> AParts) {
    qsizetype count = 0;
    for (TLayoutTable part : AParts)
        count += qsizetype(part.size());
    AMatrix.SetRowCount(count);
    qsizetype row = 0;
    for (TLayoutTable part : AParts)
        for (const TLayoutRow& field : part)
            AMatrix.SetRow(row++, QString::fromUtf8(field.Name), QString::fromLatin1(field.Width));
}

} // namespace

void TSegmentMatrices::BuildMatrices() {
    using namespace MtibrsLayouts;
    Fill(MTZeroMatrix, {CommonHead, Zero});
    Fill(MTAdminMatrix, {CommonHead, Admin});
    Fill(MTOffenseMatrix, {CommonHead, Offense});
    Fill(MTPropertyMatrix, {CommonHead, Property});
    Fill(MTVictimMatrix, {CommonHead, Victim});
    Fill(MTOffenderMatrix, {CommonHead, Offender});
    Fill(MTArresteeMatrix, {CommonHead, Arrestee});

    Fill(GAUCRIncident, {GaUcrLayouts::Incident});
    Fill(GAUCRArrest, {GaUcrLayouts::Arrest});
    Fill(GAUCRClearance, {GaUcrLayouts::Clearance});
    Fill(GAFVIncident, {GaUcrLayouts::FVIncident});
    Fill(GAFVSupplement, {GaUcrLayouts::FVSupplement});
    Fill(GAFVClearance, {GaUcrLayouts::FVClearance});
}

const TSegmentMatrices& SharedMatrices() {
    // A function-local static is initialized once, on first call, and that initialization is
    // thread-safe.
    static const TSegmentMatrices matrices = [] {
        TSegmentMatrices built;
        built.BuildMatrices();
        return built;
    }();
    return matrices;
}
