// The breakout panel: one row per field with its mark, the lengths and the
// record's mark, rebuilt on every selection.

#include "tests/app/WindowFixture.h"

#include <QClipboard>

#include "app/Graphics.h"
#include "app/Splitter.h"
#include "tests/support/RecordBuilder.h"

#include <QScrollBar>
#include <algorithm>

namespace {

// The breakout of records opened from files: no site is needed.
class BreakoutPanelTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }
};

QString Mtibrs(const TMatrixArray& AMatrix, const char* ALevel) {
    return RecordBuilder::Fixed(
        RecordBuilder::FieldsOf(AMatrix, {QStringLiteral("    "), QString::fromLatin1(ALevel)}));
}

QByteArray Lines(const QStringList& ARecords) {
    return ARecords.join(u"\r\n").toLatin1() + "\r\n";
}

TEST_F(BreakoutPanelTest, MatchingRecordShowsGreenMarksAndBothLengths) {
    const TSegmentMatrices& m = W().Matrices();
    OpenText(Lines({Mtibrs(m.MTZeroMatrix, "0")}));
    EXPECT_EQ(W().lblSegmentTile->text(), "Zero-Report");
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), m.MTZeroMatrix.RowCount());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Name->text(), m.MTZeroMatrix.Name(i));
        EXPECT_EQ(rows[i].Mark->BrushColor(), clLime) << i;
    }
    EXPECT_EQ(W().lblExpectedLength->text(), QString::number(m.MTZeroMatrix.ExpectedLength()));
    EXPECT_EQ(W().lblActualLength->text(), W().lblExpectedLength->text());
    EXPECT_TRUE(W().lblExpectedLength->isVisible());
    EXPECT_TRUE(W().lblActualLength->isVisible());
    EXPECT_EQ(W().shpMessage->BrushColor(), clLime);
}

// Spaces show as "ú", but the mark counts the field's own characters.
TEST_F(BreakoutPanelTest, SpacesShowAsUAcuteAndCountBeforeTheyAreReplaced) {
    const TSegmentMatrices& m = W().Matrices();
    QStringList fields = RecordBuilder::FieldsOf(m.MTZeroMatrix, {"    ", "0"});
    ASSERT_EQ(m.MTZeroMatrix.WidthValue(4), 4);
    fields[4] = QStringLiteral(" 12 ");
    OpenText(Lines({RecordBuilder::Fixed(fields)}));
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(TFieldValueView::ShownForm(rows[0].Value->Text()), u"\u00fa\u00fa\u00fa\u00fa"_qs);
    EXPECT_EQ(TFieldValueView::ShownForm(rows[4].Value->Text()), u"\u00fa12\u00fa"_qs);
    EXPECT_EQ(rows[4].Mark->BrushColor(), clLime);
    // Copied, the value is the record's own: blanks, not the marks that show them.
    rows[4].Value->setFocus();
    rows[4].Value->SetCursorPosition(0);
    rows[4].Value->SetCursorPosition(4, true);
    QTest::keyClick(rows[4].Value, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), " 12 ");
    EXPECT_EQ(W().lblActualLength->text(), QString::number(m.MTZeroMatrix.ExpectedLength()));
}

// A short record: the fields it lacks are empty and red; the record is red.
// Two delimited fields off by one in opposite directions: two red marks and,
// the totals being equal, a green record.
TEST_F(BreakoutPanelTest, FieldAndRecordMarksFollowTheirOwnLengths) {
    const TSegmentMatrices& m = W().Matrices();
    const QString full = Mtibrs(m.MTZeroMatrix, "0");
    QStringList fields = RecordBuilder::FieldsOf(m.MTZeroMatrix, {"    ", "0"});
    fields[3].chop(1);
    fields[5] += u'+';
    OpenText(Lines({full.left(9), RecordBuilder::Delimited(fields)}));

    QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[3].Value->Text(), "dd"); // all of "Media Month"
    EXPECT_EQ(rows[3].Mark->BrushColor(), clLime);
    EXPECT_EQ(rows[4].Value->Text(), "e"); // 1 of the 4 of "Meadia Year"
    EXPECT_EQ(rows[4].Mark->BrushColor(), clRed);
    EXPECT_EQ(rows[5].Value->Text(), "");
    EXPECT_EQ(rows[5].Mark->BrushColor(), clRed);
    EXPECT_EQ(W().shpMessage->BrushColor(), clRed);
    EXPECT_EQ(W().lblActualLength->text(), "9");

    SelectRow(2);
    rows = FieldRows();
    std::vector<int> red;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Mark->BrushColor() == clRed)
            red.push_back(i);
    EXPECT_EQ(red, (std::vector<int>{3, 5}));
    EXPECT_EQ(W().lblActualLength->text(), W().lblExpectedLength->text());
    EXPECT_EQ(W().shpMessage->BrushColor(), clLime);
}

// Lines of five characters or fewer have no fields and no lengths; a longer
// line of no known segment is one red "Extra Data" row.
TEST_F(BreakoutPanelTest, ShortAndUnknownLines) {
    OpenText("    1\n    8 not a segment\n");
    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown");
    EXPECT_TRUE(FieldRows().isEmpty());
    EXPECT_TRUE(W().lblExpectedLength->isHidden());
    EXPECT_TRUE(W().lblActualLength->isHidden());
    EXPECT_TRUE(W().Label1->isVisible());
    EXPECT_TRUE(W().Label2->isVisible());
    EXPECT_EQ(W().shpMessage->BrushColor(), clBtnFace());
    EXPECT_EQ(W().CurrentMatrix(), nullptr);

    SelectRow(2);
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Name->text(), "Extra Data");
    EXPECT_EQ(rows[0].Value->Text(), "    8 not a segment");
    EXPECT_EQ(rows[0].Mark->BrushColor(), clRed);
    EXPECT_EQ(W().lblExpectedLength->text(), "0");
    EXPECT_EQ(W().lblActualLength->text(), "19");
    EXPECT_TRUE(W().lblActualLength->isVisible());
    EXPECT_EQ(W().shpMessage->BrushColor(), clRed);
}

// A value longer than an edit's default maximum length shows whole.
TEST_F(BreakoutPanelTest, ALongValueShowsWhole) {
    const QString line(40000, u'x');
    OpenText(line.toLatin1());
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Value->Text(), line);
    EXPECT_EQ(W().lblActualLength->text(), "40000");
}

// Every selection rebuilds the rows from nothing.
TEST_F(BreakoutPanelTest, FiftyFourRowsThenTwelveLeaveTwelve) {
    const TSegmentMatrices& m = W().Matrices();
    ASSERT_EQ(m.MTPropertyMatrix.RowCount(), 54);
    ASSERT_EQ(m.MTOffenderMatrix.RowCount(), 12);
    OpenText(Lines({Mtibrs(m.MTPropertyMatrix, "3"), Mtibrs(m.MTOffenderMatrix, "5")}));
    EXPECT_EQ(FieldRows().size(), 54);
    SelectRow(2);
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.last().Name->text(), m.MTOffenderMatrix.Name(11));
    EXPECT_EQ(W().sbMessage->Host()->findChildren<TFieldValueView*>().size(), 12);
    EXPECT_EQ(W().CurrentMatrix(), &m.MTOffenderMatrix);
}

// A new record's breakout starts at its first field that differs, or at its
// top: the scroll position of the record before never hides a red field.
TEST_F(BreakoutPanelTest, ANewRecordShowsItsFirstDifferingFieldOrItsTop) {
    const TSegmentMatrices& m = W().Matrices();
    const QString good = Mtibrs(m.MTPropertyMatrix, "3");
    OpenText(Lines({good, good + "X", good}));
    QScrollBar* bar = W().sbMessage->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());

    SelectRow(2);
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.last().Name->text(), "Extra Data");
    ASSERT_EQ(rows.last().Mark->BrushColor(), clRed);
    const int top = rows.last().Panel->mapTo(W().sbMessage->viewport(), QPoint()).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + rows.last().Panel->height(), W().sbMessage->viewport()->height());

    SelectRow(3);
    EXPECT_EQ(bar->value(), 0);
}

// Rows stand one under the other, each 41 high; the name ends at x = 134,
// the value starts at 144 and is the box's width less 200, the mark 15 after it.
TEST_F(BreakoutPanelTest, FieldRowsAreLaidOutAsTheirRowsSay) {
    const TSegmentMatrices& m = W().Matrices();
    OpenText(Lines({RecordBuilder::Fixed(RecordBuilder::FieldsOf(m.GAFVClearance, {"X"}))}));
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 8);
    ASSERT_FALSE(W().sbMessage->verticalScrollBar()->isVisible());
    const int boxWidth = W().sbMessage->width();
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Panel->geometry(),
                  QRect(0, 41 * i, W().sbMessage->viewport()->width(), 41));
        EXPECT_EQ(rows[i].Name->geometry().right() + 1, 134);
        EXPECT_EQ(rows[i].Name->y(), 11);
        EXPECT_EQ(rows[i].Value->geometry(), QRect(144, 8, boxWidth - 200, 24));
        EXPECT_EQ(rows[i].Mark->geometry(), QRect(144 + boxWidth - 200 + 15, 12, 10, 10));
        EXPECT_TRUE(QFontInfo(rows[i].Value->font()).fixedPitch());
    }
}

// More rows than fit: the scroll bar shows, tracks, and the rows narrow by
// its width, their values and marks following the right edge. Widening the
// window widens the values and moves the marks; the names stay.
TEST_F(BreakoutPanelTest, OverflowingRowsShowTheScrollBarAndFollowTheWidth) {
    const TSegmentMatrices& m = W().Matrices();
    OpenText(Lines({Mtibrs(m.MTVictimMatrix, "4")}));
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 57);
    QScrollBar* bar = W().sbMessage->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->hasTracking());
    EXPECT_GT(bar->maximum(), 0);

    const int viewport = W().sbMessage->viewport()->width();
    EXPECT_LT(viewport, W().sbMessage->ClientWidth());
    const auto rightGap = [](QWidget* AControl) {
        return AControl->parentWidget()->width() - AControl->geometry().right() - 1;
    };
    const int valueGap = rightGap(rows[0].Value);
    const int markGap = rightGap(rows[0].Mark);
    for (const TFieldRowView& row : rows) {
        EXPECT_EQ(row.Panel->width(), viewport);
        EXPECT_EQ(rightGap(row.Value), valueGap);
        EXPECT_EQ(rightGap(row.Mark), markGap);
    }
    // Created while the bar was hidden: the value was the box's width less 200.
    EXPECT_EQ(rows[0].Value->width(),
              W().sbMessage->width() - 200 - (W().sbMessage->ClientWidth() - viewport));

    const QRect name = rows[10].Name->geometry();
    const int valueWidth = rows[10].Value->width();
    const int markLeft = rows[10].Mark->x();
    W().resize(W().size() + QSize(120, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows[10].Value->width(), valueWidth + 120);
    EXPECT_EQ(rows[10].Mark->x(), markLeft + 120);
    EXPECT_EQ(rows[10].Name->geometry(), name);

    bar->setValue(bar->maximum());
    EXPECT_EQ(W().sbMessage->Host()->y(), -bar->maximum());
}

// The splitter dragged far right in a wide window, then the window made small
// again: the list gives the width back, and down to the least window size
// the breakout stays inside the window with its values and marks in sight.
TEST_F(BreakoutPanelTest, ValuesAndMarksStayInSightWhenTheWindowShrinks) {
    const TSegmentMatrices& m = W().Matrices();
    OpenText(Lines({Mtibrs(m.MTOffenderMatrix, "5")}));
    const QSize start = W().size();
    W().resize(start + QSize(1300, 700) - TfmMain::StartClientSize);
    Settle();
    W().Splitter1->MoveTo(W().centralWidget()->width());
    ASSERT_EQ(W().pnlBreakout->width(), 400);

    for (const QSize& size : {start, W().minimumSize()}) {
        SCOPED_TRACE(size.width());
        W().resize(size);
        Settle();
        const int client = W().centralWidget()->width();
        EXPECT_EQ(W().pnlResults->width(), std::max(450, client - 3 - 400));
        EXPECT_EQ(W().pnlBreakout->geometry().right(), client - 1);
        const QWidget* viewport = W().sbMessage->viewport();
        EXPECT_LE(viewport->mapTo(&W(), QPoint(viewport->width(), 0)).x(), client);
        for (const TFieldRowView& row : FieldRows()) {
            const int valueLeft = row.Value->mapTo(viewport, QPoint()).x();
            const int markLeft = row.Mark->mapTo(viewport, QPoint()).x();
            EXPECT_GE(row.Value->width(), 100);
            EXPECT_LT(valueLeft + row.Value->width(), markLeft);
            EXPECT_LE(markLeft + row.Mark->width(), viewport->width());
        }
    }
}

// The tab order runs from the list's inputs through the field values.
TEST_F(BreakoutPanelTest, FieldValuesFollowTheListsInputsInTabOrder) {
    const TSegmentMatrices& m = W().Matrices();
    OpenText(Lines({Mtibrs(m.MTZeroMatrix, "0"), Mtibrs(m.MTOffenderMatrix, "5")}));
    SelectRow(2);
    const QList<TFieldRowView> rows = FieldRows();
    QWidget* next = W().edAgency->nextInFocusChain();
    for (const TFieldRowView& row : rows) {
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, row.Value);
        next = next->nextInFocusChain();
    }
}

} // namespace
