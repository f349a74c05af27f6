// Next Bad Field (F9): the fields that differ from their layout, one after the
// other, record after record, until the last one says so.

#include "tests/app/WindowFixture.h"

#include "app/Graphics.h"
#include "tests/support/RecordBuilder.h"

#include <QStatusBar>

namespace {

class BadFieldsTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    static const TMatrixArray& AdminLayout() { return SharedMatrices().MTAdminMatrix; }
    static QStringList AdminFields() {
        return RecordBuilder::FieldsOf(AdminLayout(), {"    ", "1"});
    }
    static QString Admin() { return RecordBuilder::Fixed(AdminFields()); }
    // A delimited Admin record whose fields of the given indexes are one
    // character too long (Grow) or too short.
    static QString AdminWithFieldsOff(const QList<qsizetype>& AGrow,
                                      const QList<qsizetype>& AShrink) {
        QStringList fields = AdminFields();
        for (qsizetype field : AGrow)
            fields[field] += u'x';
        for (qsizetype field : AShrink)
            fields[field].chop(1);
        return RecordBuilder::Delimited(fields);
    }

    void OpenLines(const QStringList& ALines) {
        OpenText(ALines.join(u"\r\n").toLatin1() + "\r\n");
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 60000));
        Settle();
    }
    void PressF9() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        Settle();
    }
    // The field row whose value has the focus; -1 for none.
    int FocusedRow() {
        const QList<TFieldRowView> rows = FieldRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].Value->hasFocus())
                return i;
        return -1;
    }
    bool InSight(int ARow) {
        QWidget* panel = FieldRows()[ARow].Panel;
        const QRect shown = W().sbMessage->viewport()->rect();
        return shown.contains(
            QRect(panel->mapTo(W().sbMessage->viewport(), QPoint()), panel->size()));
    }
    QString Note() { return W().StatusBar->currentMessage(); }
};

TEST_F(BadFieldsTest, F9WalksTheFieldsThatDifferIntoTheNextBadRecordAndStopsAtTheLast) {
    ASSERT_EQ(AdminLayout().RowCount(), 14); // more rows than the breakout shows at once
    EXPECT_EQ(W().miNextBadField->shortcut(), QKeySequence(Qt::Key_F9));
    OpenLines({Admin(), AdminWithFieldsOff({3, 7}, {}), Admin(), AdminWithFieldsOff({2, 13}, {}),
               Admin()});
    ASSERT_TRUE(Grid().hasFocus());
    const struct {
        int Record;
        int Field;
        QString Note;
    } steps[] = {
        {2, 3, ""},
        {2, 7, ""},
        {4, 2, ""},
        {4, 13, ""},                                 // out of sight until F9 comes to it
        {4, 13, "No field differs after this one."}, // no going round
    };
    for (const auto& step : steps) {
        PressF9();
        EXPECT_EQ(Grid().Row(), step.Record);
        EXPECT_EQ(FocusedRow(), step.Field);
        EXPECT_EQ(FieldRows()[step.Field].Mark->BrushColor(), clRed);
        EXPECT_TRUE(InSight(step.Field));
        EXPECT_EQ(Note(), step.Note);
    }

    // From a field that matches, the walk goes on from that field.
    FieldRows()[3].Value->setFocus();
    PressF9();
    EXPECT_EQ(FocusedRow(), 13);
}

// The record shown counts whatever its verdict: fields off by one each way
// leave its length whole, and still differ.
TEST_F(BadFieldsTest, TheRecordShownCountsEveryFieldThatDiffers) {
    OpenLines({Admin(), AdminWithFieldsOff({2}, {5}), Admin()});
    SelectRow(2);
    EXPECT_EQ(W().shpMessage->BrushColor(), clLime) << "the record's length matches";
    PressF9();
    EXPECT_EQ(FocusedRow(), 2);
    PressF9();
    EXPECT_EQ(FocusedRow(), 5);
    PressF9();
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Note(), "No field differs after this one.");
}

TEST_F(BadFieldsTest, WithOnlyTheBadRecordsListedF9SelectsTheirRows) {
    OpenLines({Admin(), AdminWithFieldsOff({3}, {}), Admin(), AdminWithFieldsOff({6}, {})});
    Choose(W().miOnlyBad);
    ASSERT_EQ(Grid().RowCount(), 3);
    PressF9();
    PressF9();
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Grid().Model()->LineOfRow(Grid().Row()), 3);
    EXPECT_EQ(FocusedRow(), 6);
}

TEST_F(BadFieldsTest, WithoutAFieldThatDiffersF9SaysSoAndStays) {
    OpenLines({Admin(), Admin()});
    PressF9();
    EXPECT_EQ(Note(), "No field differs from its layout.");
    EXPECT_TRUE(Grid().hasFocus());
    EXPECT_EQ(Grid().Row(), 1);

    OpenText("");
    PressF9();
    EXPECT_EQ(Note(), "No field differs from its layout.");
}

} // namespace
