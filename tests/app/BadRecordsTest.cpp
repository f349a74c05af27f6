// Finding the bad records: the verdict marks of the record list, the moves to
// the next and previous bad record, the list of the bad records alone, the
// status line that counts them, and the columns of each field.

#include "tests/app/WindowFixture.h"

#include "app/Graphics.h"
#include "app/VerdictMarks.h"
#include "tests/support/RecordBuilder.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>

namespace {

class BadRecordsTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    QString Admin() const {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTAdminMatrix, {"    ", "1"}));
    }
    QString ShortAdmin() const { return Admin().chopped(1); }
    QString Zero() const {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTZeroMatrix, {"    ", "0"}));
    }
    static QString Unknown() { return QStringLiteral("    7 names no segment"); }

    void OpenLines(const QStringList& ALines) {
        OpenText(ALines.join(u"\r\n").toLatin1() + "\r\n");
        WaitForVerdicts();
    }
    void WaitForVerdicts() {
        // Generous: a million records take seconds under the sanitizers.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 60000));
        Settle();
    }

    QVariant RowData(int ARow, int ARole) {
        return Grid().Model()->data(Grid().Model()->index(ARow - 1, 0), ARole);
    }
    std::optional<TRecordVerdict> VerdictOfRow(int ARow) {
        const QVariant verdict = RowData(ARow, TMessageGridModel::VerdictRole);
        if (!verdict.isValid())
            return std::nullopt;
        return TRecordVerdict(verdict.toInt());
    }
    // The colour that fills a row's mark (most of its solid pixels), as the
    // list draws it.
    QColor MarkColourOfRow(int ARow) {
        const QIcon mark = RowData(ARow, Qt::DecorationRole).value<QIcon>();
        const QImage picture =
            mark.pixmap(Grid().iconSize(), QIcon::Selected).toImage(); // as a selected row
        QHash<QRgb, int> counts;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255)
                    ++counts[picture.pixel(x, y)];
        const auto most = std::max_element(counts.cbegin(), counts.cend());
        return most == counts.cend() ? QColor() : QColor(most.key());
    }

    void PressInList(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        QTest::keyClick(&Grid(), Qt::Key(AKey), AModifiers);
        Settle();
    }
    QString Note() { return W().StatusBar->currentMessage(); }
    QString RowHeader(int ARow) {
        return Grid().Model()->headerData(ARow - 1, Qt::Vertical, Qt::DisplayRole).toString();
    }
};

TEST_F(BadRecordsTest, RowsAreMarkedByTheVerdictsOfTheirRecords) {
    OpenLines({Admin(), ShortAdmin(), Unknown(), Zero(), QString()});
    const struct {
        TRecordVerdict Verdict;
        QColor Colour;
    } expected[] = {
        {TRecordVerdict::Match, clLime},   {TRecordVerdict::Mismatch, clRed},
        {TRecordVerdict::Unknown, clGray}, {TRecordVerdict::Match, clLime},
        {TRecordVerdict::Unknown, clGray},
    };
    ASSERT_EQ(Grid().RowCount(), 6);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(VerdictOfRow(row), expected[row - 1].Verdict) << row;
        EXPECT_EQ(MarkColourOfRow(row), expected[row - 1].Colour) << row;
    }
    EXPECT_EQ(RowData(1, Qt::DisplayRole).toString(), Admin()) << "the text stays as it was";
    EXPECT_EQ(W().lblStatusSource->text(), W().lblReportNumber->text());
    EXPECT_EQ(W().lblStatusRecords->text(), "5 records");
    EXPECT_EQ(W().lblStatusVerdicts->text(), "1 mismatched, 2 unknown");

    OpenText("");
    EXPECT_FALSE(VerdictOfRow(1)) << "the empty row of an empty file has no mark";
    EXPECT_FALSE(RowData(1, Qt::DecorationRole).isValid());
    EXPECT_EQ(W().lblStatusRecords->text(), "0 records");
    EXPECT_EQ(W().lblStatusVerdicts->text(), "");
}

// F8 and Shift+F8 select the next and the previous bad row as a click does:
// the breakout follows; past either end they go round and say so.
// With only the bad records shown, a source whose records all match lists
// none: the window says so, and shows no breakout that would judge no record.
TEST_F(BadRecordsTest, NoBadRecordToShowIsSaidNotJudged) {
    Choose(W().miOnlyBad);
    ASSERT_TRUE(W().miOnlyBad->isChecked());
    OpenLines({Admin(), Admin()});
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_EQ(W().lblWarning->text(), "No Bad Records");
    EXPECT_FALSE(W().pnlBreakout->isVisible());

    Choose(W().miOnlyBad); // off: every record shows again, the first broken out
    EXPECT_FALSE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isVisible());
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");

    Choose(W().miOnlyBad); // on again over the same records
    EXPECT_EQ(W().lblWarning->text(), "No Bad Records");
    EXPECT_FALSE(W().pnlBreakout->isVisible());
    OpenText(""); // an empty source is still "No Data Found"
    EXPECT_EQ(W().lblWarning->text(), "No Data Found");
    EXPECT_TRUE(W().lblWarning->isVisible());
    Choose(W().miOnlyBad);
}

TEST_F(BadRecordsTest, F8AndShiftF8StepThroughTheBadRecordsGoingRound) {
    OpenLines({Admin(), ShortAdmin(), Zero(), Unknown(), Admin()});
    const struct {
        Qt::KeyboardModifiers Modifiers;
        int Row;
        QString Note;
    } steps[] = {
        {Qt::NoModifier, 2, ""},
        {Qt::NoModifier, 4, ""},
        {Qt::NoModifier, 2, "Passed the last record: went on from the first."},
        {Qt::ShiftModifier, 4, "Passed the first record: went on from the last."},
        {Qt::ShiftModifier, 2, ""},
    };
    for (const auto& step : steps) {
        PressInList(Qt::Key_F8, step.Modifiers);
        EXPECT_EQ(Grid().Row(), step.Row);
        EXPECT_EQ(W().lblSegmentTile->text(), step.Row == 2 ? "Admin" : "Unknown");
        EXPECT_EQ(Note(), step.Note);
    }
    // The menu items do what the keys do.
    EXPECT_EQ(W().miNextBad->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(W().miPreviousBad->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    Choose(W().miPreviousBad);
    EXPECT_EQ(Grid().Row(), 4);
}

TEST_F(BadRecordsTest, WithoutAnotherBadRecordF8StaysAndSaysSo) {
    OpenLines({Admin(), Zero()});
    SelectRow(2);
    PressInList(Qt::Key_F8);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Note(), "No record differs from its layout.");

    OpenLines({Admin(), ShortAdmin(), Zero()});
    SelectRow(2);
    PressInList(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Note(), "No other record differs from its layout.");
}

TEST_F(BadRecordsTest, OnlyBadRecordsHidesTheMatchingOnesAndKeepsTheLineNumbers) {
    OpenLines({Admin(), ShortAdmin(), Zero(), Unknown(), ShortAdmin(), Zero()});
    SelectRow(4);
    const QString breakout = W().lblSegmentTile->text();

    Choose(W().miOnlyBad);
    EXPECT_TRUE(W().miOnlyBad->isChecked());
    EXPECT_EQ(GridRows(), QStringList({ShortAdmin(), Unknown(), ShortAdmin()}));
    EXPECT_TRUE(Grid().verticalHeader()->isVisible());
    EXPECT_EQ(QStringList({RowHeader(1), RowHeader(2), RowHeader(3)}),
              QStringList({"2", "4", "5"}));
    EXPECT_EQ(Grid().Row(), 2) << "line 4 stays selected";
    EXPECT_EQ(W().lblSegmentTile->text(), breakout);
    EXPECT_EQ(W().lblStatusRecords->text(), "3 of 6 records shown");
    PressInList(Qt::Key_F8);
    EXPECT_EQ(Grid().Row(), 3);
    PressInList(Qt::Key_F8);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(Note(), "Passed the last record: went on from the first.");
    SelectRow(3);

    QScrollBar* across = Grid().horizontalScrollBar();
    ASSERT_GT(across->maximum(), 40) << "rows wider than the list";
    across->setValue(30);
    Choose(W().miOnlyBad);
    EXPECT_EQ(across->value(), 30) << "the list stays where it was scrolled across";
    EXPECT_EQ(Grid().RowCount(), 7);
    EXPECT_FALSE(Grid().verticalHeader()->isVisible());
    EXPECT_EQ(Grid().Row(), 5) << "line 5 stays selected";
    EXPECT_EQ(Grid().Cells(0, Grid().Row()), ShortAdmin());
    EXPECT_EQ(W().lblStatusRecords->text(), "6 records");
}

// A matching record cannot stay selected among the bad ones: the next bad one
// is selected and broken out; a file opened meanwhile shows its bad records.
TEST_F(BadRecordsTest, OnlyBadRecordsMovesOnFromAMatchingRecordAndCoversNewFiles) {
    OpenLines({ShortAdmin(), Zero(), Admin(), Unknown()});
    SelectRow(2);
    Choose(W().miOnlyBad);
    EXPECT_EQ(Grid().Cells(0, Grid().Row()), Unknown());
    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown");

    OpenLines({Zero(), Zero(), ShortAdmin()});
    EXPECT_EQ(GridRows(), QStringList({ShortAdmin()}));
    EXPECT_EQ(RowHeader(1), "3");
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");

    OpenLines({Zero()});
    EXPECT_EQ(GridRows(), QStringList({QString()}));
    EXPECT_EQ(W().lblStatusRecords->text(), "0 of 1 record shown");
    Choose(W().miOnlyBad);
    Choose(W().miOnlyBad);
    EXPECT_EQ(Note(), "No record differs from its layout.");
}

// A million records: the first breakout comes at once, the verdicts follow
// from the background, and F8 then goes straight to a bad record near the end.
TEST_F(BadRecordsTest, AMillionRecordsAreJudgedInTheBackground) {
    constexpr int records = 1'000'000;
    const QByteArray good = Zero().toLatin1() + "\r\n";
    QByteArray text;
    text.reserve(qsizetype(records) * good.size());
    for (int i = 0; i < records; ++i)
        text += i == 9              ? ShortAdmin().toLatin1() + "\r\n"
                : i == records - 10 ? Unknown().toLatin1() + "\r\n"
                                    : good;
    OpenText(text);
    EXPECT_EQ(W().lblSegmentTile->text(), "Zero-Report");
    WaitForVerdicts();
    EXPECT_EQ(W().lblStatusRecords->text(), "1,000,000 records");
    EXPECT_EQ(W().lblStatusVerdicts->text(), "1 mismatched, 1 unknown");
    EXPECT_EQ(Grid().Model()->Verdicts().MemoryUsed(), records) << "one byte per record";

    PressInList(Qt::Key_F8);
    EXPECT_EQ(Grid().Row(), 10);
    PressInList(Qt::Key_F8);
    EXPECT_EQ(Grid().Row(), records - 9);
    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown");
    Choose(W().miOnlyBad);
    EXPECT_EQ(Grid().RowCount(), 3);
    EXPECT_EQ(RowHeader(2), "999991");
}

// A field's tooltip tells its columns and, when it differs, by how much; its
// mark tells its verdict.
TEST_F(BadRecordsTest, FieldRowsTellTheColumnsOfTheirFieldsAndHowTheyDiffer) {
    const TMatrixArray& zero = W().Matrices().MTZeroMatrix;
    ASSERT_EQ(zero.WidthValue(0), 4);
    ASSERT_EQ(zero.WidthValue(1), 1);
    ASSERT_EQ(zero.WidthValue(3), 2);
    const QString fixed = Zero();
    const QString delimited =
        RecordBuilder::Delimited(RecordBuilder::FieldsOf(zero, {"    ", "0"}));
    const QString wideDelimited =
        RecordBuilder::Delimited(RecordBuilder::FieldsOf(zero, {"    ", "00"}));
    const struct {
        QString Line;
        int Field;
        QString Position;
        QString Note; // empty for a field that has its width
        QString Mark;
    } cases[] = {
        {fixed, 0, "Columns 1 to 4", "", "Length matches"},
        {fixed, 1, "Column 5", "", "Length matches"},
        {fixed, 2, "Column 6", "", "Length matches"},
        {delimited, 1, "Column 6", "", "Length matches"}, // after "    |"
        {delimited, 2, "Column 8", "", "Length matches"},
        {wideDelimited, 1, "Columns 6 to 7", "Expected 1 character, found 2",
         "Length differs: expected 1, found 2"},
        {fixed.left(6), 3, "Empty, at column 7", "Expected 2 characters, found 0",
         "Length differs: expected 2, found 0"},
        {fixed + "xyz", int(zero.RowCount()),
         QString("Columns %1 to %2").arg(fixed.size() + 1).arg(fixed.size() + 3),
         "Expected no characters, found 3", "Length differs: expected 0, found 3"}, // extra data
    };
    for (const auto& c : cases) {
        OpenLines({c.Line});
        const QList<TFieldRowView> rows = FieldRows();
        ASSERT_GT(rows.size(), c.Field);
        const QString tip = c.Note.isEmpty() ? c.Position : c.Position + u'\n' + c.Note;
        EXPECT_EQ(rows[c.Field].Name->toolTip(), tip) << c.Line.toStdString();
        EXPECT_EQ(rows[c.Field].Value->toolTip(), tip) << c.Line.toStdString();
        EXPECT_EQ(rows[c.Field].Mark->toolTip(), c.Mark) << c.Line.toStdString();
    }
}

} // namespace
