// Copying what the window shows: Ctrl+C and the context menu of the record
// list, and the context menu of the breakout; always the record's own characters.

#include "tests/app/WindowFixture.h"

#include "app/CopyCommands.h"
#include "tests/support/RecordBuilder.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

class CopyCommandsTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    TCopyCommands& Copy() { return *W().CopyCommands; }

    // Asks for the context menu over Widget, as a right click does.
    static void AskMenu(QWidget* AWidget) {
        const QPoint at(AWidget->width() / 2, AWidget->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, AWidget->mapToGlobal(at));
        QApplication::sendEvent(AWidget, &event);
        Settle();
    }
    // Chooses Item of the open Menu.
    static void Pick(QMenu* AMenu, QAction* AItem) {
        ASSERT_TRUE(AMenu->isVisible());
        ASSERT_TRUE(AItem->isEnabled());
        AItem->trigger();
        AMenu->close();
        Settle();
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    // A Zero-Report record whose Zero Report Year is " 12 ", followed by the
    // extra data "xyz"; and one that matches.
    QString Blanked() const {
        QStringList fields = RecordBuilder::FieldsOf(SharedMatrices().MTZeroMatrix, {"    ", "0"});
        fields[9] = QStringLiteral(" 12 ");
        return RecordBuilder::Fixed(fields) + QStringLiteral("xyz");
    }
    QString Matching() const {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTZeroMatrix, {"    ", "0"}));
    }
};

TEST_F(CopyCommandsTest, CtrlCAndCopyRecordTakeTheWholeLineOfTheCurrentRow) {
    OpenText((Matching() + "\r\n" + Blanked() + "\r\n").toLatin1());
    SelectRow(2);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), Blanked());

    SelectRow(1);
    AskMenu(Grid().viewport());
    EXPECT_EQ(Copy().miCopyRecord->shortcut(), QKeySequence(QKeySequence::Copy));
    Pick(Copy().pmMessage, Copy().miCopyRecord);
    EXPECT_EQ(Clipboard(), Matching());
}

// With only the bad records listed, the line number is the record's in the file.
TEST_F(CopyCommandsTest, CopyLineNumberGivesTheLineInTheSource) {
    OpenText((Matching() + "\r\n" + Matching() + "\r\n" + Blanked() + "\r\n").toLatin1());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 30000));
    Choose(W().miOnlyBad);
    ASSERT_EQ(Grid().RowCount(), 2);
    AskMenu(Grid().viewport());
    Pick(Copy().pmMessage, Copy().miCopyLineNumber);
    EXPECT_EQ(Clipboard(), "3");
}

TEST_F(CopyCommandsTest, AnEmptyListHasNothingToCopy) {
    OpenText("");
    AskMenu(Grid().viewport());
    EXPECT_TRUE(Copy().pmMessage->isVisible());
    EXPECT_FALSE(Copy().miCopyRecord->isEnabled());
    EXPECT_FALSE(Copy().miCopyLineNumber->isEnabled());
    Copy().pmMessage->close();
}

// Over a field, Copy Value takes that field's own characters; anywhere in
// the breakout, Copy All Fields takes every field, the extra data included.
TEST_F(CopyCommandsTest, TheBreakoutMenuCopiesAFieldOrAllOfThem) {
    OpenText((Blanked() + "\r\n").toLatin1());
    const QList<TFieldRowView> rows = FieldRows();
    ASSERT_EQ(rows.size(), 12); // eleven fields and the extra data

    AskMenu(rows[9].Value);
    Pick(Copy().pmBreakout, Copy().miCopyValue);
    EXPECT_EQ(Clipboard(), " 12 ");

    AskMenu(rows[9].Name); // beside the value: still that field's row
    Pick(Copy().pmBreakout, Copy().miCopyValue);
    EXPECT_EQ(Clipboard(), " 12 ");

    AskMenu(W().pnlTitle);
    EXPECT_FALSE(Copy().miCopyValue->isEnabled()) << "no field there";
    Pick(Copy().pmBreakout, Copy().miCopyAllFields);
    const QStringList lines = Clipboard().split(u'\n');
    ASSERT_EQ(lines.size(), 13); // a line per row, each ended
    EXPECT_EQ(lines[0], "Blanks\t    ");
    EXPECT_EQ(lines[9], "Zero Report Year\t 12 ");
    EXPECT_EQ(lines[11], "Extra Data\txyz");
    EXPECT_EQ(lines[12], "");
}

} // namespace
