#pragma once

#include <QList>
#include <QString>

// One record layout: the fields of a segment type in record order, each a
// display name and a width held as decimal text. Rows are addressed by
// position (0-based here; row 1 of a printed layout is index 0). Names are
// captions, not keys: the same name may stand on several rows.
class TMatrixArray {
public:
    qsizetype RowCount() const { return FRows.size(); }
    const QString& Name(qsizetype ARow) const { return FRows[ARow].Name; }
    const QString& WidthText(qsizetype ARow) const { return FRows[ARow].WidthText; }
    // The width text read as a decimal integer; text that is not one counts as 0.
    int WidthValue(qsizetype ARow) const { return FRows[ARow].Width; }
    // The sum of all width values.
    int ExpectedLength() const { return FExpectedLength; }
    // How many characters the fields of a fixed-width record take at most: the
    // same sum, but a negative width takes none.
    int FixedLength() const { return FFixedLength; }

    void SetRowCount(qsizetype ACount);
    void SetRow(qsizetype ARow, const QString& AName, const QString& AWidthText);

private:
    struct TRow {
        QString Name;
        QString WidthText;
        int Width = 0; // WidthText's value, kept beside it because every breakout reads it
    };
    QList<TRow> FRows;
    int FExpectedLength = 0;
    int FFixedLength = 0;
};

// The thirteen built-in layouts. They are empty until BuildMatrices fills
// them, and read-only from then on.
class TSegmentMatrices {
public:
    TMatrixArray MTZeroMatrix;
    TMatrixArray MTAdminMatrix;
    TMatrixArray MTOffenseMatrix;
    TMatrixArray MTPropertyMatrix;
    TMatrixArray MTVictimMatrix;
    TMatrixArray MTOffenderMatrix;
    TMatrixArray MTArresteeMatrix;
    TMatrixArray GAUCRIncident;
    TMatrixArray GAUCRArrest;
    TMatrixArray GAUCRClearance;
    TMatrixArray GAFVIncident;
    TMatrixArray GAFVSupplement;
    TMatrixArray GAFVClearance;

    void BuildMatrices();
};

// The layouts built once, for programs without a window to own them (the batch
// checker, benchmarks, fuzz targets).
const TSegmentMatrices& SharedMatrices();
