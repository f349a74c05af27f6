// Find and Go to Line in the record list, driven by the keys: the find bar
// under the list, its options and count, the moves to the next and previous
// match, the list of bad records alone, and the line numbers quillon-check
// prints.

#include "tests/app/WindowFixture.h"

#include "app/FindBar.h"
#include "app/RecordListFind.h"
#include "tests/support/RecordBuilder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class FindTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    TFindBar& Bar() { return *W().pnlFind; }
    const TRecordFinder& Finder() { return W().findChild<TRecordListFind*>()->Finder(); }

    void Press(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&W()), Qt::Key(AKey), AModifiers);
        Settle();
    }
    // Types where the keyboard focus is, and lets the search end.
    void Type(const QString& AText) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), AText);
        WaitForCount();
    }
    void WaitForCount() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return Finder().Matches().IsComplete(); }, 30000));
        Settle();
    }
    void OpenLines(const QStringList& ALines) {
        OpenText(ALines.join(u"\r\n").toUtf8() + "\r\n");
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 30000));
        Settle();
    }
    QString Count() { return Bar().lblFindCount->text(); }
    QString Note() { return W().StatusBar->currentMessage(); }

    QString Admin() const {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTAdminMatrix, {"    ", "1"}));
    }
};

const QStringList Animals = {"    7 Cat one", "    7 dog two", "    7 CAT three", "    7 cow four",
                             "    7 cat five"};

TEST_F(FindTest, TheEditMenuHoldsFindAndGoToLineWithTheirKeys) {
    const QList<QAction*> menus = W().menuBar()->actions();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus[0], W().miFile->menuAction());
    EXPECT_EQ(menus[1], W().miEdit->menuAction());
    EXPECT_EQ(menus[2], W().miView->menuAction());
    const QList<QAction*> items = W().miEdit->actions();
    ASSERT_EQ(items.size(), 5);
    const struct {
        QAction* Item;
        const char* Text;
        QKeySequence Keys;
    } expected[] = {
        {W().miFind, "&Find\u2026", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {W().miFindNext, "Find &Next", QKeySequence(Qt::Key_F3)},
        {W().miFindPrevious, "Find &Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {W().miGoToLine, "&Go to Line\u2026", QKeySequence(Qt::CTRL | Qt::Key_G)},
    };
    EXPECT_TRUE(items[3]->isSeparator());
    for (const auto& e : expected) {
        EXPECT_TRUE(items.contains(e.Item)) << e.Text;
        EXPECT_EQ(e.Item->text(), QString::fromUtf8(e.Text));
        EXPECT_EQ(e.Item->shortcut(), e.Keys) << e.Text;
    }
}

// Ctrl+F opens the bar under the list, which gives it room; what is typed
// selects the nearest match as a click does, and the count follows. F3 and
// Shift+F3 step through the matches, going round the ends; Esc closes the bar
// and the list has its room and the focus back.
TEST_F(FindTest, CtrlFFindsAsYouTypeAndF3StepsThroughTheMatchesGoingRound) {
    OpenLines(Animals);
    SelectRow(2);
    const QRect listBefore = Grid().geometry();
    EXPECT_FALSE(Bar().isVisible());

    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Bar().edFind);
    EXPECT_LT(Grid().geometry().bottom(), Bar().geometry().top());
    EXPECT_EQ(Grid().geometry().top(), listBefore.top());
    EXPECT_EQ(Bar().geometry().bottom(), listBefore.bottom());
    EXPECT_EQ(Bar().geometry().width(), listBefore.width());

    Type(u"cat"_s);
    EXPECT_EQ(Grid().Row(), 3) << "the first match from the current row on";
    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown"); // the breakout follows
    EXPECT_EQ(Count(), "2 of 3 matches");
    EXPECT_EQ(QApplication::focusWidget(), Bar().edFind) << "typing goes on";

    const struct {
        Qt::KeyboardModifiers Modifiers;
        int Row;
        QString Count;
        QString Note;
    } steps[] = {
        {Qt::NoModifier, 5, "3 of 3 matches", ""},
        {Qt::NoModifier, 1, "1 of 3 matches", "Passed the last record: went on from the first."},
        {Qt::ShiftModifier, 5, "3 of 3 matches", "Passed the first record: went on from the last."},
        {Qt::ShiftModifier, 3, "2 of 3 matches", ""},
    };
    for (const auto& step : steps) {
        W().StatusBar->clearMessage();
        Press(Qt::Key_F3, step.Modifiers);
        EXPECT_EQ(Grid().Row(), step.Row);
        EXPECT_EQ(Count(), step.Count);
        EXPECT_EQ(Note(), step.Note);
    }
    // Enter in the bar is F3, Shift+Enter Shift+F3.
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid().Row(), 5);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Grid().Row(), 3);
    // A row that is no match is counted as none of them.
    SelectRow(2);
    EXPECT_EQ(Count(), "3 matches");

    Press(Qt::Key_Escape);
    EXPECT_FALSE(Bar().isVisible());
    EXPECT_EQ(Grid().geometry(), listBefore);
    EXPECT_TRUE(Grid().hasFocus());
    // F3 goes on with the text it had; the bar opens to show where.
    Press(Qt::Key_F3);
    WaitForCount();
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_TRUE(Grid().hasFocus());
    Press(Qt::Key_Tab); // the bar comes after the list it lies under
    EXPECT_EQ(QApplication::focusWidget(), Bar().edFind);
}

TEST_F(FindTest, MatchCaseAndRegularExpressionAndNoMatch) {
    OpenLines(Animals);
    Press(Qt::Key_F, Qt::ControlModifier);
    Type(u"CAT"_s);
    EXPECT_EQ(Count(), "1 of 3 matches");
    QTest::mouseClick(Bar().cbMatchCase, Qt::LeftButton);
    WaitForCount();
    EXPECT_EQ(Count(), "1 of 1 match");
    EXPECT_EQ(Grid().Row(), 3);

    QTest::mouseClick(Bar().cbMatchCase, Qt::LeftButton);
    QTest::mouseClick(Bar().cbRegularExpression, Qt::LeftButton);
    Bar().edFind->setFocus();
    Bar().edFind->selectAll();
    Type(u"c[ao]\\w (one|four)$"_s);
    EXPECT_EQ(Grid().Row(), 4);
    EXPECT_EQ(Count(), "2 of 2 matches");
    Press(Qt::Key_F3);
    EXPECT_EQ(Grid().Row(), 1);

    // Not found: said, and the selection stays where it was.
    Bar().edFind->selectAll();
    Type(u"horse"_s);
    EXPECT_EQ(Count(), "No match");
    EXPECT_EQ(Grid().Row(), 1);
    Press(Qt::Key_F3);
    EXPECT_EQ(Grid().Row(), 1);
}

// A pattern that does not compile is said in the bar, in red, and moves
// nothing; fixed, it finds again.
TEST_F(FindTest, AnInvalidRegularExpressionIsSaidPlainly) {
    OpenLines(Animals);
    SelectRow(2);
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::mouseClick(Bar().cbRegularExpression, Qt::LeftButton);
    Bar().edFind->setFocus();
    QTest::keyClicks(Bar().edFind, u"cat (one"_s);
    Settle();
    EXPECT_EQ(Count(), "The regular expression is not valid: missing closing parenthesis at "
                       "character 9");
    EXPECT_EQ(Bar().lblFindCount->palette().color(QPalette::WindowText), QColor(Qt::red));
    Press(Qt::Key_F3);
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_TRUE(Errors.isEmpty());

    Type(u")"_s);
    EXPECT_EQ(Count(), "1 of 1 match");
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_NE(Bar().lblFindCount->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// With only the bad records shown, find looks through the rows shown: the
// others are neither counted nor selected; shown again, they count again.
TEST_F(FindTest, WithOnlyBadRecordsFindMovesAmongTheListedRows) {
    OpenLines({Admin(), "    7 one", Admin(), "    7 two", Admin().chopped(1)});
    Press(Qt::Key_F, Qt::ControlModifier);
    Type(u"    "_s);
    EXPECT_EQ(Count(), "1 of 5 matches");

    Choose(W().miOnlyBad);
    WaitForCount();
    EXPECT_EQ(Count(), "1 of 3 matches") << "line 2, the first bad one, is current";
    Press(Qt::Key_F3);
    EXPECT_EQ(Grid().Model()->LineOfRow(Grid().Row()), 3);
    Press(Qt::Key_F3);
    EXPECT_EQ(Grid().Model()->LineOfRow(Grid().Row()), 4);
    EXPECT_EQ(Count(), "3 of 3 matches");
    Press(Qt::Key_F3);
    EXPECT_EQ(Grid().Model()->LineOfRow(Grid().Row()), 1);

    Choose(W().miOnlyBad);
    WaitForCount();
    EXPECT_EQ(Count(), "2 of 5 matches");
}

// Another file while the bar is open is looked through at once; the
// selection stays where the file put it.
TEST_F(FindTest, AnotherFileIsCountedAgain) {
    OpenLines(Animals);
    Press(Qt::Key_F, Qt::ControlModifier);
    Type(u"cow"_s);
    EXPECT_EQ(Count(), "1 of 1 match");
    OpenLines({"    7 cow", "    7 cow", "    7 dog"});
    WaitForCount();
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(Count(), "1 of 2 matches");
    OpenText("");
    WaitForCount();
    EXPECT_EQ(Count(), "No match");
}

// Ctrl+G takes a line number as quillon-check prints it, its own line or the
// number alone; a line that is not listed is said, and the bar stays.
TEST_F(FindTest, CtrlGGoesToTheLineTheCheckerNames) {
    OpenLines({Admin(), "    7 one", Admin(), "    7 two", Admin().chopped(1)});
    SelectRow(2);
    Press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Bar().edGoToLine);
    EXPECT_EQ(Bar().edGoToLine->selectedText(), "2") << "the current line, to type over";
    EXPECT_FALSE(Bar().edFind->isVisible());
    EXPECT_FALSE(Bar().cbMatchCase->isVisible());
    EXPECT_EQ(Count(), "The records are lines 1 to 5.");

    const struct {
        QString Typed;
        QString Said; // empty: gone there, the bar closed
        int Row;
    } cases[] = {
        {"4", "", 4},
        {"  line 5: Admin, expected 47, actual 46", "", 5},
        {"6", "There is no line 6: the records are lines 1 to 5.", 5},
        {"0", "There is no line 0: the records are lines 1 to 5.", 5},
        {"four", "Type a line number from 1 to 5.", 5},
        {"1", "", 1},
    };
    for (const auto& c : cases) {
        Press(Qt::Key_G, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.Typed);
        Press(Qt::Key_Return);
        EXPECT_EQ(Grid().Row(), c.Row) << c.Typed.toStdString();
        if (c.Said.isEmpty()) {
            EXPECT_FALSE(Bar().isVisible()) << c.Typed.toStdString();
            EXPECT_TRUE(Grid().hasFocus());
        } else {
            EXPECT_TRUE(Bar().isVisible()) << c.Typed.toStdString();
            EXPECT_EQ(Count(), c.Said);
        }
    }

    Choose(W().miOnlyBad);
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Count(), "The records are lines 1 to 5; only the bad ones are listed.");
    QTest::keyClicks(QApplication::focusWidget(), u"3"_s);
    Press(Qt::Key_Return);
    EXPECT_EQ(Count(), "Line 3 is not listed: only the bad records are shown.");
    Choose(W().miOnlyBad);
    EXPECT_EQ(Count(), "The records are lines 1 to 5.");
    Choose(W().miOnlyBad);
    EXPECT_EQ(Count(), "The records are lines 1 to 5; only the bad ones are listed.");
    Bar().edGoToLine->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), u"line 4"_s);
    Press(Qt::Key_Return);
    EXPECT_EQ(Grid().Model()->LineOfRow(Grid().Row()), 3);
    EXPECT_FALSE(Bar().isVisible());
}

// Ctrl+G and F3 turn the bar from one mode to the other; typing goes on in
// the input of the mode it is turned to.
TEST_F(FindTest, TheBarTurnsBetweenFindAndGoToLine) {
    OpenLines(Animals);
    Press(Qt::Key_F, Qt::ControlModifier);
    Type(u"cat"_s);
    Press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Bar().edGoToLine);
    EXPECT_FALSE(Bar().edFind->isVisible());
    Press(Qt::Key_F3);
    WaitForCount();
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_TRUE(Bar().edFind->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Bar().edFind);
    EXPECT_EQ(Count(), "2 of 3 matches");
}

class FindWithSiteTest : public FindTest {
protected:
    bool WithSite() const override { return true; }
};

// Enter in the bar finds: it never presses Execute, the window's default button.
TEST_F(FindWithSiteTest, EnterInTheBarFindsAndFetchesNothing) {
    OpenLines(Animals);
    PickSegment(0);
    ASSERT_TRUE(W().btnExecute->isEnabled());
    Press(Qt::Key_F, Qt::ControlModifier);
    Type(u"cat"_s);
    Press(Qt::Key_Return);
    EXPECT_FALSE(W().Fetching());
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_EQ(GridRows(), Animals);
}

} // namespace
