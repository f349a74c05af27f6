#include "segments/SegmentMatrices.h"

#include "segments/LayoutTables.h"

#include <algorithm>
#include <initializer_list>

void TMatrixArray::SetRowCount(qsizetype Count) {
    FRows.resize(Count);
    FExpectedLength = FFixedLength = 0;
    for (const TRow& row : FRows) {
        FExpectedLength += row.Width;
        FFixedLength += std::max(row.Width, 0);
    }
}

void TMatrixArray::SetRow(qsizetype Row, const QString& Name, const QString& WidthText) {
    TRow& row = FRows[Row];
    bool isInteger = false;
    const int width = WidthText.toInt(&isInteger);
    const int value = isInteger ? width : 0;
    FExpectedLength += value - row.Width;
    FFixedLength += std::max(value, 0) - std::max(row.Width, 0);
    row = {Name, WidthText, value};
}

namespace {

void Fill(TMatrixArray& Matrix, std::initializer_list<TLayoutTable> Parts) {
    qsizetype count = 0;
    for (TLayoutTable part : Parts)
        count += qsizetype(part.size());
    Matrix.SetRowCount(count);
    qsizetype row = 0;
    for (TLayoutTable part : Parts)
        for (const TLayoutRow& field : part)
            Matrix.SetRow(row++, QString::fromUtf8(field.Name), QString::fromLatin1(field.Width));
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
    static const TSegmentMatrices matrices = [] {
        TSegmentMatrices built;
        built.BuildMatrices();
        return built;
    }();
    return matrices;
}
