/*
 * Checks the fixed-width record layouts that TSegmentMatrices builds. Each TMatrixArray holds rows
 * of a field name and a width kept as text, and the sum of the widths is its expected record
 * length. The fixture calls BuildMatrices before every test, so each test starts from freshly
 * built matrices. The Shapes table drives most tests through pointers to members, and its order
 * matters: the first seven entries are the MT segments and the last six are the GA records. A last
 * test builds a matrix by hand to pin down how width text is parsed.
 */
#include "segments/SegmentMatrices.h"

#include <gtest/gtest.h>
#include <span>

namespace {

class Layouts : public ::testing::Test {
protected:
    void SetUp() override { M.BuildMatrices(); }
    TSegmentMatrices M;
};

struct TLayoutShape {
    const char* Name;
    // A pointer to member, read as M.*Matrix, so one table can reach every matrix of the fixture.
    TMatrixArray TSegmentMatrices::*Matrix;
    int Rows;
    int ExpectedLength;
};

// Keep the seven MT entries first, since the head tests split this array at index 7.
const TLayoutShape Shapes[] = {
    {"MTZeroMatrix", &TSegmentMatrices::MTZeroMatrix, 11, 51},
    {"MTAdminMatrix", &TSegmentMatrices::MTAdminMatrix, 14, 96},
    {"MTOffenseMatrix", &TSegmentMatrices::MTOffenseMatrix, 28, 71},
    {"MTPropertyMatrix", &TSegmentMatrices::MTPropertyMatrix, 54, 307},
    {"MTVictimMatrix", &TSegmentMatrices::MTVictimMatrix, 57, 181},
    {"MTOffenderMatrix", &TSegmentMatrices::MTOffenderMatrix, 12, 45},
    {"MTArresteeMatrix", &TSegmentMatrices::MTArresteeMatrix, 33, 150},
    {"GAUCRIncident", &TSegmentMatrices::GAUCRIncident, 26, 80},
    {"GAUCRArrest", &TSegmentMatrices::GAUCRArrest, 20, 80},
    {"GAUCRClearance", &TSegmentMatrices::GAUCRClearance, 23, 80},
    {"GAFVIncident", &TSegmentMatrices::GAFVIncident, 32, 78},
    {"GAFVSupplement", &TSegmentMatrices::GAFVSupplement, 18, 80},
    {"GAFVClearance", &TSegmentMatrices::GAFVClearance, 8, 49},
};

TEST_F(Layouts, HaveTheirRowCountsAndExpectedLengths) {
    for (const TLayoutShape& shape : Shapes) {
        SCOPED_TRACE(shape.Name);
        const TMatrixArray& matrix = M.*shape.Matrix;
        EXPECT_EQ(matrix.RowCount(), shape.Rows);
        EXPECT_EQ(matrix.ExpectedLength(), shape.ExpectedLength);
        int sum = 0;
        for (qsizetype row = 0; row < matrix.RowCount(); ++row) {
            EXPECT_FALSE(matrix.Name(row).isEmpty());
            // The width text must read back exactly as the number it parses to, so any other
            // spelling of the same number fails here.
            EXPECT_EQ(QString::number(matrix.WidthValue(row)), matrix.WidthText(row));
            sum += matrix.WidthValue(row);
        }
        // Cross-checks ExpectedLength against the widths summed in this loop; for example, each GA
        // UCR record must add up to 80.
        EXPECT_EQ(sum, shape.ExpectedLength);
    }
}

TEST_F(Layouts, EveryMtibrsSegmentSharesTheCommonHead) {
    const QStringList names = {"Blanks",      "Level",  "Action Type", "Media Month",
                               "Meadia Year", "Blanks", "ORI",         "Incident Number"};
    const QList<int> widths = {4, 1, 1, 2, 4, 4, 9, 12};
    for (const TLayoutShape& shape : std::span(Shapes, 7)) {
        SCOPED_TRACE(shape.Name);
        const TMatrixArray& matrix = M.*shape.Matrix;
        int headLength = 0;
        // The eight head fields give 4+1+1+2+4+4+9+12 = 37 columns in every MT segment.
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(matrix.Name(row), names[row]);
            EXPECT_EQ(matrix.WidthValue(row), widths[row]);
            headLength += matrix.WidthValue(row);
        }
        EXPECT_EQ(headLength, 37);
    }
}

TEST_F(Layouts, EveryGaUcrRecordBeginsWithTypeTransactionAndAgency) {
    // subspan(7) skips the seven MT entries and leaves the six GA records.
    for (const TLayoutShape& shape : std::span(Shapes).subspan(7)) {
        SCOPED_TRACE(shape.Name);
        const TMatrixArray& matrix = M.*shape.Matrix;
        EXPECT_EQ(matrix.Name(0), "Record Type");
        EXPECT_EQ(matrix.WidthValue(0), 1);
        EXPECT_EQ(matrix.WidthValue(1), 1);
        EXPECT_EQ(matrix.WidthValue(2), 7); // positions 3 to 9
    }
    // Row 2 is named differently by record kind, so its name is checked for only two of them.
    EXPECT_EQ(M.GAUCRArrest.Name(2), "Contributing Agency");
    EXPECT_EQ(M.GAFVClearance.Name(2), "Agency ID");
}

// Names are kept letter for letter as published, odd spellings included.
TEST_F(Layouts, KeepThePublishedSpellings) {
    struct TCase {
        TMatrixArray TSegmentMatrices::*Matrix;
        int Row; // 1-based, as printed
        const char* Name;
    } const cases[] = {
        {&TSegmentMatrices::MTAdminMatrix, 5, "Meadia Year"},
        {&TSegmentMatrices::MTPropertyMatrix, 30, "Date Recovered 71"},
        {&TSegmentMatrices::MTPropertyMatrix, 52, "Drug Quantity Fraction 31"},
        {&TSegmentMatrices::MTPropertyMatrix, 54, "Blanks"},
        {&TSegmentMatrices::MTOffenseMatrix, 10, "Attemped/Completed"},
        {&TSegmentMatrices::MTVictimMatrix, 57, "ORI _Other"},
        {&TSegmentMatrices::MTVictimMatrix, 43, "Offender 10 Sequence#"},
        {&TSegmentMatrices::GAFVSupplement, 2, "Tranaction Type"},
        {&TSegmentMatrices::GAFVClearance, 2, "Tranaction Type"},
        {&TSegmentMatrices::GAUCRClearance, 2, "Transaction Type"},
        {&TSegmentMatrices::GAUCRIncident, 15, "Arrested at Scene"},
        {&TSegmentMatrices::GAUCRArrest, 15, "Arrested At Scene"},
        {&TSegmentMatrices::GAUCRIncident, 26, "Theft date"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Subtract one to turn the printed row number into the matrix index; for example, property
        // row 54 is index 53, its last row.
        EXPECT_EQ((M.*c.Matrix).Name(c.Row - 1), c.Name);
    }
}

TEST_F(Layouts, SameNameOnSeveralRowsIsFoundByRow) {
    const TMatrixArray& property = M.MTPropertyMatrix;
    // Rows are looked up by index, not by name: indexes 0 and 53 are both named Blanks, but they
    // are 4 and 30 wide.
    EXPECT_EQ(property.Name(0), "Blanks");
    EXPECT_EQ(property.WidthValue(0), 4);
    EXPECT_EQ(property.Name(53), "Blanks");
    EXPECT_EQ(property.WidthValue(53), 30);
}

// Of the four widths only "5" parses, so "x", "" and "2.5" each count as 0 while their text is
// kept, and the length is 5.
TEST(MatrixArray, WidthTextThatIsNoIntegerCountsAsZero) {
    TMatrixArray matrix;
    matrix.SetRowCount(4);
    matrix.SetRow(0, "A", "5");
    matrix.SetRow(1, "B", "x");
    matrix.SetRow(2, "C", "");
    matrix.SetRow(3, "D", "2.5");
    EXPECT_EQ(matrix.WidthValue(1), 0);
    EXPECT_EQ(matrix.WidthValue(2), 0);
    EXPECT_EQ(matrix.WidthValue(3), 0);
    EXPECT_EQ(matrix.WidthText(1), "x");
    EXPECT_EQ(matrix.ExpectedLength(), 5);

    matrix.SetRow(0, "A", "7"); // a row set twice counts once
    // ExpectedLength follows the current widths: replacing 5 with 7 gives 7, not 12.
    EXPECT_EQ(matrix.ExpectedLength(), 7);
}

} // namespace
