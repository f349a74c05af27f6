// The breakout's value view: a value of any length, shown from its start,
// moved through by the keys and the mouse, copied as selected.

#include "app/FieldValueView.h"
#include "app/Graphics.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Far longer than any edit's default maximum, and no two neighbours alike.
QString LongText() {
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

class FieldValueViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        View.setFont(TerminalFont());
        View.resize(200, 24);
        View.SetText(Text);
        View.show();
        View.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
        ASSERT_GT(View.ShownCount(), 5);
        ASSERT_LT(View.ShownCount(), 100);
    }

    // The cursor is in sight, and the last characters fill the view when
    // the end is shown.
    void ExpectCursorInSight() {
        EXPECT_LE(View.FirstShown(), View.CursorPosition());
        EXPECT_LE(View.CursorPosition(), View.FirstShown() + View.ShownCount());
        EXPECT_LE(View.FirstShown(), Text.size() - View.ShownCount());
    }

    const QString Text = LongText();
    TFieldValueView View{nullptr};
};

struct TKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

struct TKeyCase {
    const char* Name;
    std::vector<TKey> Keys;
    qsizetype Cursor; // -1: the end of the text
    qsizetype SelectedFrom;
    qsizetype SelectedTo; // -1: the end of the text
};

class FieldValueViewKeyTest : public FieldValueViewTest,
                              public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(FieldValueViewKeyTest, KeysMoveTheCursorAndSelectionThroughTheWholeValue) {
    for (const TKey& key : GetParam().Keys)
        QTest::keyClick(&View, key.Key, key.Modifiers);
    const auto at = [this](qsizetype APosition) { return APosition < 0 ? Text.size() : APosition; };
    EXPECT_EQ(View.CursorPosition(), at(GetParam().Cursor));
    const qsizetype from = GetParam().SelectedFrom;
    EXPECT_EQ(View.SelectedText(), Text.mid(from, at(GetParam().SelectedTo) - from));
    ExpectCursorInSight();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldValueViewKeyTest,
    ::testing::Values(
        TKeyCase{"StartsAtTheStart", {}, 0, 0, 0},
        TKeyCase{"RightMovesOne", {{Qt::Key_Right}, {Qt::Key_Right}}, 2, 0, 0},
        TKeyCase{"LeftStopsAtTheStart", {{Qt::Key_Left}}, 0, 0, 0},
        TKeyCase{"EndGoesToTheEnd", {{Qt::Key_End}}, -1, 0, 0},
        TKeyCase{"RightStopsAtTheEnd", {{Qt::Key_End}, {Qt::Key_Right}}, -1, 0, 0},
        TKeyCase{"HomeGoesBack", {{Qt::Key_End}, {Qt::Key_Home}}, 0, 0, 0},
        TKeyCase{"ShiftLeftSelectsTheLast",
                 {{Qt::Key_End}, {Qt::Key_Left, Qt::ShiftModifier}},
                 99999,
                 99999,
                 -1},
        TKeyCase{"ShiftEndSelectsTheRest",
                 {{Qt::Key_Right}, {Qt::Key_End, Qt::ShiftModifier}},
                 -1,
                 1,
                 -1},
        TKeyCase{"SelectAll", {{Qt::Key_A, Qt::ControlModifier}}, -1, 0, -1},
        TKeyCase{
            "AMoveEndsTheSelection", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Home}}, 0, 0, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FieldValueViewTest, CopyTakesTheSelectionWholeAndNothingWithoutOne) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keySequence(&View, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    QTest::keySequence(&View, QKeySequence::SelectAll);
    QTest::keySequence(&View, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Text);
}

// A click puts the cursor among the characters in sight; dragging past the
// right edge scrolls on and selects what passes.
TEST_F(FieldValueViewTest, ClickPlacesTheCursorAndADragPastTheEdgeScrolls) {
    const int middle = View.width() / 2;
    QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, QPoint(middle, 12));
    const qsizetype clicked = View.CursorPosition();
    EXPECT_GT(clicked, 0);
    EXPECT_LT(clicked, View.ShownCount());

    QTest::mousePress(&View, Qt::LeftButton, Qt::NoModifier, QPoint(middle, 12));
    for (int step = 0; step < 30; ++step)
        QTest::mouseMove(&View, QPoint(View.width() + 5 + step % 2, 12));
    QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, QPoint(View.width() + 5, 12));
    EXPECT_GT(View.FirstShown(), 0);
    EXPECT_EQ(View.SelectedText(), Text.mid(clicked, View.CursorPosition() - clicked));
    ExpectCursorInSight();
}

// Widened with its end in sight, the view shows more of the value rather than
// empty room; a new value starts again at its start.
TEST_F(FieldValueViewTest, WideningShowsMoreAndANewValueStartsAtItsStart) {
    QTest::keyClick(&View, Qt::Key_End);
    View.resize(400, 24);
    EXPECT_EQ(View.FirstShown(), Text.size() - View.ShownCount());

    View.SetText(QStringLiteral("short"));
    EXPECT_EQ(View.FirstShown(), 0);
    EXPECT_EQ(View.CursorPosition(), 0);
    EXPECT_EQ(View.SelectedText(), "");
}

} // namespace
