/*
 * Tests for the functions that name a record line's segment from its leading characters, split it
 * into fields by that segment's layout matrix, and compare expected with actual length. Test lines
 * are built from a matrix's own field list with FieldsOf, then joined fixed-width by Fixed or with
 * "|" separators by Delimited. A result points into the fixture's matrices rather than copying
 * them, so the TSegmentMatrices must outlive it. Cutting and measuring are checked against each
 * other, and input given as bytes against its decoded text.
 */
#include "segments/Breakout.h"
#include "segments/RecordVerdict.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordBuilder.h"

#include <gtest/gtest.h>
#include <optional>

using namespace RecordBuilder;

namespace {

class Breakout : public ::testing::Test {
protected:
    // Each test gets freshly built layouts. Results keep pointers into M, so it lives as long as
    // the fixture.
    void SetUp() override { M.BuildMatrices(); }

    // Field lists whose first two fields are four blanks and the level digit naming the segment.
    QStringList Admin() const { return FieldsOf(M.MTAdminMatrix, {"    ", "1"}); }
    QStringList Victim() const { return FieldsOf(M.MTVictimMatrix, {"    ", "4"}); }

    TSegmentMatrices M;
};

// Rows counts every field row, the extra-data row included. When Extra is set, the last row must
// be "Extra Data" with width 0 holding exactly those characters. When it is unset, no such row may
// appear.
struct TExpected {
    QString Line;
    const char* Title;
    int Rows; // field rows, the extra-data row included
    int ExpectedLength;
    int ActualLength;
    TLengthVerdict Verdict;
    std::optional<QString> Extra = std::nullopt;
};

// Beyond the listed values, the loop checks three things. Each Value is a view into r.Line at its
// own Start. Fields come in order and never overlap. Their sizes add up to ActualLength. So no
// character is counted twice, and separators are never counted.
void ExpectBreakout(const TSegmentMatrices& AM, const TExpected& AE) {
    const TBreakoutResult r = BreakoutMessage(AE.Line, AM);
    EXPECT_EQ(r.Title, AE.Title);
    EXPECT_EQ(r.Fields.size(), AE.Rows);
    EXPECT_EQ(r.ExpectedLength, AE.ExpectedLength);
    EXPECT_EQ(r.ActualLength, AE.ActualLength);
    EXPECT_EQ(r.Verdict, AE.Verdict);
    if (AE.Extra) {
        ASSERT_FALSE(r.Fields.isEmpty());
        EXPECT_EQ(r.Fields.last().Name, u"Extra Data");
        EXPECT_EQ(r.Fields.last().Value, *AE.Extra);
        EXPECT_EQ(r.Fields.last().Width, 0);
    } else if (!r.Fields.isEmpty()) {
        EXPECT_NE(r.Fields.last().Name, u"Extra Data");
    }
    int actual = 0;
    qsizetype next = 0;
    for (const TBreakoutField& f : r.Fields) {
        actual += f.Value.size();
        EXPECT_EQ(f.Value.data(), r.Line.constData() + f.Start) << "Start is where Value lies";
        EXPECT_GE(f.Start, next) << "fields follow each other in the line";
        next = f.Start + f.Value.size();
    }
    EXPECT_EQ(actual, r.ActualLength) << "every character lands in exactly one field";
}

TEST_F(Breakout, RecognisesAndMeasuresLines) {
    const QString admin = Fixed(Admin());
    const QString victim = Fixed(Victim());
    const QString notRecognised = "    7" + QString(40, u'x');
    // Lines naming no segment behave two ways. The first three give no fields and lvNone. Longer
    // lines become one extra-data field against an expected length of 0, so any characters make a
    // mismatch. A short admin line keeps all 14 rows, and characters past 96 add a fifteenth.
    const TExpected cases[] = {
        {"", "Unknown", 0, 0, 0, lvNone},
        {"    1", "Unknown", 0, 0, 0, lvNone},
        {"G|x|y", "Unknown", 0, 0, 0, lvNone},
        {admin, "Admin", 14, 96, 96, lvMatch},
        {admin + "abc", "Admin", 15, 96, 99, lvMismatch, "abc"},
        {admin.left(40), "Admin", 14, 96, 40, lvMismatch},
        {Fixed(FieldsOf(M.MTZeroMatrix, {"    ", "0"})), "Zero-Report", 11, 51, 51, lvMatch},
        {Fixed(FieldsOf(M.MTOffenseMatrix, {"    ", "2"})), "Offense", 28, 71, 71, lvMatch},
        {Fixed(FieldsOf(M.MTPropertyMatrix, {"    ", "3"})), "Property", 54, 307, 307, lvMatch},
        {victim, "Victim", 57, 181, 181, lvMatch},
        {Fixed(FieldsOf(M.MTOffenderMatrix, {"    ", "5"})), "Offender", 12, 45, 45, lvMatch},
        {Fixed(FieldsOf(M.MTArresteeMatrix, {"    ", "6"})), "Arrestee", 33, 150, 150, lvMatch},
        // Levels 7 to 9 and anything but a digit name no segment.
        {notRecognised, "Unknown", 1, 0, 45, lvMismatch, notRecognised},
        {"    8abcdef", "Unknown", 1, 0, 11, lvMismatch, "    8abcdef"},
        {"    9abcdef", "Unknown", 1, 0, 11, lvMismatch, "    9abcdef"},
        {"    Qabcdef", "Unknown", 1, 0, 11, lvMismatch, "    Qabcdef"},
        {"    |7abcd|", "Unknown", 1, 0, 11, lvMismatch, "    |7abcd|"},
        // Five leading spaces make a GA UCR line whose type letter is a space.
        {"     1abcdef", "Unknown", 1, 0, 12, lvMismatch, "     1abcdef"},
        {Fixed(FieldsOf(M.GAUCRIncident, {"G"})), "UCR Incident", 26, 80, 80, lvMatch},
        {Fixed(FieldsOf(M.GAUCRIncident, {"S"})), "UCR Suppliment", 26, 80, 80, lvMatch},
        {Fixed(FieldsOf(M.GAUCRArrest, {"A"})), "UCR Arrest", 20, 80, 80, lvMatch},
        {Fixed(FieldsOf(M.GAUCRClearance, {"C"})), "UCR Clearance", 23, 80, 80, lvMatch},
        {Fixed(FieldsOf(M.GAFVSupplement, {"V"})), "Family Violence Supplement", 18, 80, 80,
         lvMatch},
        {Fixed(FieldsOf(M.GAFVClearance, {"X"})), "Family Violence Clearance", 8, 49, 49, lvMatch},
        // An 80-character family-violence incident is two characters too long.
        {Fixed(FieldsOf(M.GAFVIncident, {"F"})) + "zz", "Family Violence Incident", 33, 78, 80,
         lvMismatch, "zz"},
        // Letters are upper case only.
        {"g" + Fixed(FieldsOf(M.GAUCRIncident, {"G"})).mid(1), "Unknown", 1, 0, 80, lvMismatch,
         "g" + Fixed(FieldsOf(M.GAUCRIncident, {"G"})).mid(1)},
    };
    // The trace names the line in any failure.
    for (const TExpected& e : cases) {
        SCOPED_TRACE(e.Line.toStdString());
        ExpectBreakout(M, e);
    }
}

TEST_F(Breakout, FixedWidthFieldsHoldTheirPositions) {
    const QStringList fields = Admin();
    const TBreakoutResult full = BreakoutMessage(Fixed(fields), M);
    // Pointer equality shows the result refers to M's own matrix.
    ASSERT_EQ(full.Matrix, &M.MTAdminMatrix) << "the layout is shared, not copied";
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(full.Fields[row].Name, M.MTAdminMatrix.Name(row));
        EXPECT_EQ(full.Fields[row].Value, fields[row]);
        EXPECT_TRUE(full.Fields[row].Matches());
    }

    // Cut short inside "Incident Date/Time" (positions 38 to 48).
    const TBreakoutResult cut = BreakoutMessage(Fixed(fields).left(40), M);
    EXPECT_EQ(cut.Fields[8].Name, u"Incident Date/Time");
    EXPECT_EQ(cut.Fields[8].Value, u"iii");
    for (int row = 9; row < 14; ++row)
        EXPECT_TRUE(cut.Fields[row].Value.isEmpty());
}

// The position of the first "|" decides the form. At index 4 the line is delimited, and the level
// digit is field 1.
TEST_F(Breakout, FormIsTakenFromTheSeparatorPosition) {
    // "|" after the four spaces: delimited, the level follows it.
    const TBreakoutResult delimited = BreakoutMessage(Delimited(Victim()), M);
    EXPECT_EQ(delimited.Title, "Victim");
    EXPECT_EQ(delimited.Fields[1].Value, u"4");

    // "|" after the level: fixed-width, and "Action Type" holds the "|".
    const TBreakoutResult fixed = BreakoutMessage("    4|" + QString(175, u'x'), M);
    EXPECT_EQ(fixed.Title, "Victim");
    EXPECT_EQ(fixed.Fields[2].Name, u"Action Type");
    EXPECT_EQ(fixed.Fields[2].Value, u"|");
    EXPECT_EQ(fixed.Verdict, lvMatch);
}

// The two errors cancel: fields 3 and 5 each fail Matches, yet the total is still 80.
TEST_F(Breakout, DelimitedFieldsFollowTheSeparatorsNotTheWidths) {
    QStringList fields = FieldsOf(M.GAUCRArrest, {"A"});
    fields[3] += "+";  // one too long
    fields[5].chop(1); // one too short
    const TBreakoutResult r = BreakoutMessage(Delimited(fields), M);
    EXPECT_EQ(r.Title, "UCR Arrest");
    ASSERT_EQ(r.Fields.size(), 20);
    EXPECT_FALSE(r.Fields[3].Matches());
    EXPECT_FALSE(r.Fields[5].Matches());
    EXPECT_EQ(r.ActualLength, 80) << "separators count in neither length";
    EXPECT_EQ(r.Verdict, lvMatch) << "the verdict compares totals only";
}

TEST_F(Breakout, DelimitedFieldsBeyondTheLayoutAreExtraData) {
    // The clearance layout has 8 fields totalling 49. "more|data|" is 10 characters and becomes
    // the ninth field whole, separators included, so the actual length is 59.
    const QString line = Delimited(FieldsOf(M.GAFVClearance, {"X"})) + "more|data|";
    const TBreakoutResult r = BreakoutMessage(line, M);
    ASSERT_EQ(r.Fields.size(), 9);
    EXPECT_EQ(r.Fields.last().Value, u"more|data|");
    EXPECT_EQ(r.ActualLength, 49 + 10);
}

TEST_F(Breakout, UnclosedDelimitedFieldKeepsTheRestOfTheLine) {
    // The last field written without its closing "|" shows whole.
    QString line = Delimited(FieldsOf(M.GAFVClearance, {"X"}));
    line.chop(1);
    TBreakoutResult r = BreakoutMessage(line, M);
    ASSERT_EQ(r.Fields.size(), 8);
    EXPECT_EQ(r.Fields[7].Value, QString(12, u'h'));
    EXPECT_EQ(r.Verdict, lvMatch);

    // A record that stops early: the open field takes the rest, later fields
    // are empty, and nothing moves into extra data.
    r = BreakoutMessage("X|T|AGENCY1|CASE", M);
    ASSERT_EQ(r.Fields.size(), 8);
    EXPECT_EQ(r.Fields[3].Value, u"CASE");
    for (int row = 4; row < 8; ++row)
        EXPECT_TRUE(r.Fields[row].Value.isEmpty());
    EXPECT_EQ(r.ActualLength, 1 + 1 + 7 + 4);
}

TEST_F(Breakout, NothingIsTrimmedOrConverted) {
    QStringList fields = Admin();
    // Nine characters, the field's width: values are kept verbatim, blanks included, and Matches
    // compares lengths.
    fields[6] = " 12345   "; // ORI with blanks around it
    const TBreakoutResult r = BreakoutMessage(Fixed(fields), M);
    EXPECT_EQ(r.Fields[6].Value, u" 12345   ");
    EXPECT_TRUE(r.Fields[6].Matches());
}

TEST_F(Breakout, CutRecordReportsSpansIntoTheLine) {
    const QString line = Fixed(Admin()) + "xyz";
    TRecordCut cut;
    // Field 8 spans index 37 for 11 characters. The three characters after the 96 of the layout
    // form the extra span.
    CutRecord(line, M, cut);
    ASSERT_EQ(cut.Fields.size(), 14u);
    EXPECT_EQ(cut.Fields[8].Start, 37);
    EXPECT_EQ(cut.Fields[8].Length, 11);
    EXPECT_TRUE(cut.HasExtra());
    EXPECT_EQ(line.mid(cut.Extra.Start, cut.Extra.Length), "xyz");

    // A line too short to name a segment leaves nothing from the previous admin record behind.
    CutRecord(u"    1", M, cut); // reuse clears the previous record
    EXPECT_TRUE(cut.Fields.empty());
    EXPECT_FALSE(cut.HasExtra());
    EXPECT_EQ(cut.Verdict, lvNone);
}

// All a cut says of a line but its fields.
void ExpectSameMeasure(const TRecordCut& AMeasured, const TRecordCut& ACut) {
    EXPECT_EQ(AMeasured.Segment.Title, ACut.Segment.Title);
    EXPECT_EQ(AMeasured.Segment.Matrix, ACut.Segment.Matrix);
    EXPECT_EQ(AMeasured.Segment.Form, ACut.Segment.Form);
    EXPECT_EQ(AMeasured.Extra.Start, ACut.Extra.Start);
    EXPECT_EQ(AMeasured.Extra.Length, ACut.Extra.Length);
    EXPECT_EQ(AMeasured.ExpectedLength, ACut.ExpectedLength);
    EXPECT_EQ(AMeasured.ActualLength, ACut.ActualLength);
    EXPECT_EQ(AMeasured.Verdict, ACut.Verdict);
}

// Measuring gives all that cutting gives but the fields, for every form of
// line; and a line of single-byte text (each byte a character, as Windows-1252
// stores it) is measured and cut as its decoded text is.
TEST_F(Breakout, MeasuringAgreesWithCuttingAndBytesWithCharacters) {
    QStringList admin = Admin();
    const QString delimited = Delimited(admin);
    const QString unclosed = delimited.chopped(1);
    QStringList accented = admin;
    // leftJustified with truncation keeps the field's width, so fixed positions do not move. Every
    // character is at most U+00FF, so toLatin1 below gives one byte per character.
    accented[2] = u"\u00C9T\u00C9 \u0080\u00FF"_qs.leftJustified(accented[2].size(), u' ', true);
    TSegmentMatrices negative; // a width below 0 takes no characters but still counts
    negative.BuildMatrices();
    // Changing this one row in a separate set checks that measuring and cutting agree on a
    // negative width too.
    negative.MTAdminMatrix.SetRow(9, "Cleared Exceptionally", "-3");
    for (const TSegmentMatrices* matrices : {&M, &negative}) {
        // The lines cover every form: empty, too short, fixed, fixed with extra, fixed cut short,
        // delimited, delimited with extra, unclosed, cut, unknown level, and text beyond ASCII.
        const QString lines[] = {
            "",
            "    1",
            Fixed(admin),
            Fixed(admin) + "extra",
            Fixed(admin).left(40),
            delimited,
            delimited + "more|data|",
            unclosed,
            delimited.left(30),
            "X|T|AGENCY1|CASE",
            "G|x|y|z",
            "    |1" + QString(200, u'|'),
            "    7" + QString(40, u'x'),
            "    |7abcd|",
            Fixed(FieldsOf(M.MTPropertyMatrix, {"    ", "3"})),
            Delimited(FieldsOf(M.MTPropertyMatrix, {"    ", "3"})),
            Fixed(accented),
            Delimited(accented) + u"\u00E9|"_qs,
            u"    \u00FF"_qs + QString(40, u'x'),
            u"\u00C7|T|AGENCY1|CASE"_qs,
        };
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            TRecordCut cut, measured;
            CutRecord(line, *matrices, cut);
            // Fields left over from an earlier record must be cleared by MeasureRecord.
            measured.Fields.resize(3); // left over from an earlier record
            MeasureRecord(line, *matrices, measured);
            EXPECT_TRUE(measured.Fields.empty());
            ExpectSameMeasure(measured, cut);

            // Lossless here, since every test character fits in one byte. The byte views must then
            // give the same starts and lengths as the decoded text.
            const QByteArray bytes = line.toLatin1();
            TRecordCut byteCut, byteMeasured;
            CutRecord(QByteArrayView(bytes), *matrices, byteCut);
            MeasureRecord(QByteArrayView(bytes), *matrices, byteMeasured);
            ExpectSameMeasure(byteMeasured, cut);
            ExpectSameMeasure(byteCut, cut);
            ASSERT_EQ(byteCut.Fields.size(), cut.Fields.size());
            for (size_t i = 0; i < cut.Fields.size(); ++i) {
                EXPECT_EQ(byteCut.Fields[i].Start, cut.Fields[i].Start) << "field " << i;
                EXPECT_EQ(byteCut.Fields[i].Length, cut.Fields[i].Length) << "field " << i;
            }
        }
    }
}

// The record as a whole, as the checker counts it and the record list marks it.
TEST_F(Breakout, RecordVerdictsFollowTheLayoutAndItsTotalLength) {
    // Field 5 loses a character and field 6 gains one. Fixed-width, this would shift the following
    // fields. Delimited, the total stays 96, so the record still matches.
    QStringList twoOff = Admin(); // two fields off by one each way: the totals agree
    twoOff[5].chop(1);
    twoOff[6] += u'x';
    const struct {
        QString Line;
        TRecordVerdict Verdict;
    } cases[] = {
        {Fixed(Admin()), TRecordVerdict::Match},
        {Delimited(Admin()), TRecordVerdict::Match},
        {Delimited(twoOff), TRecordVerdict::Match},
        {Fixed(Admin()).chopped(1), TRecordVerdict::Mismatch},
        {Fixed(Admin()) + "x", TRecordVerdict::Mismatch},
        {Fixed(Victim()).left(20), TRecordVerdict::Mismatch},
        {"    7" + QString(40, u'x'), TRecordVerdict::Unknown},
        {"    1", TRecordVerdict::Unknown}, // too short to name a segment
        {"", TRecordVerdict::Unknown},
    };
    // One scratch cut is reused for every case. RecordVerdictOf must read from the cut left by
    // JudgeRecord the same verdict that JudgeRecord returned.
    TRecordCut scratch;
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeRecord(c.Line, M, scratch), c.Verdict) << c.Line.toStdString();
        EXPECT_EQ(RecordVerdictOf(scratch), c.Verdict) << c.Line.toStdString();
    }
}

} // namespace
