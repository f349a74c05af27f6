// The window as it starts: its controls, their texts, places and anchors, the
// menu, the fonts and the tab order; resizing; Execute; Exit.

#include "tests/app/WindowFixture.h"

#include "app/Graphics.h"
#include "app/Panel.h"
#include "app/Splitter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

using StartTest = WindowTest;

TEST_F(StartTest, WindowHasItsCaptionSizeAndLeastSize) {
    EXPECT_EQ(W().windowTitle(), "Quillon");
    EXPECT_EQ(W().centralWidget()->size(), QSize(1014, 559));
    // Outer size at least 800 x 600 with the frame the layout was drawn for.
    EXPECT_EQ(W().minimumSize() + QSize(16, 39), QSize(800, 600));
    EXPECT_EQ(W().palette().color(QPalette::Window), clBtnFace());
}

struct TControlCase {
    const char* Name;
    QRect Bounds; // at start, in the parent
    const char* Text;
};

// Every control is there under its name, at its place, with its text.
TEST_F(StartTest, ControlsStartAtTheirPlacesWithTheirTexts) {
    const TControlCase cases[] = {
        {"pnlResults", {0, 0, 500, 559}, nullptr},
        {"Splitter1", {500, 0, 3, 559}, nullptr},
        {"grdMessage", {17, 39, 464, 355}, nullptr},
        {"cbSegment", {22, 421, 145, 21}, "Admin"},
        {"edRecordKey", {187, 421, 171, 21}, "VEDU"},
        {"cbTestFormat", {374, 423, 74, 17}, "Test Format"},
        {"edAgency", {24, 461, 102, 21}, "QH46082"},
        {"edReportingYYMM", {187, 461, 102, 21}, "1201"},
        {"cbZeroReport", {374, 456, 74, 17}, "Zero Report"},
        {"edUCRReportKey", {31, 502, 102, 21}, "GA UCR ReportKey"},
        {"btnExecute", {176, 513, 75, 25}, "Execute"},
        {"pnlTitle", {6, 1, 499, 61}, nullptr},
        {"shpMessage", {304, 14, 16, 16}, nullptr},
        {"sbMessage", {6, 62, 499, 481}, nullptr},
    };
    for (const TControlCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* control = W().findChild<QWidget*>(QString::fromLatin1(c.Name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.Bounds);
        if (!c.Text)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), c.Text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(combo->currentText(), c.Text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), c.Text);
        }
    }
    // Labels fit their captions; their top-left corners are given.
    const std::pair<const char*, QPoint> labels[] = {
        {"lblReportNumber", {17, 14}},  {"lblWarning", {214, 10}},
        {"Label3", {24, 407}},          {"Label4", {187, 406}},
        {"lblAgency", {24, 448}},       {"lblReportingYYMM", {187, 448}},
        {"lblUCRReportKey", {31, 488}}, {"lblSegmentTile", {24, 13}},
        {"Label1", {23, 38}},           {"lblExpectedLength", {114, 38}},
        {"Label2", {229, 38}},          {"lblActualLength", {305, 38}},
    };
    for (const auto& [name, topLeft] : labels) {
        SCOPED_TRACE(name);
        auto* label = W().findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), topLeft);
        EXPECT_EQ(label->size(), label->sizeHint());
    }
    EXPECT_EQ(W().Label3->text(), "Segment Type");
    EXPECT_EQ(W().Label4->text(), "Report Number");
    EXPECT_EQ(W().lblWarning->text(), "No Data Found");
    EXPECT_EQ(W().Label1->text(), "Expected Length:");
    EXPECT_EQ(W().Label2->text(), "Actual Length:");
    EXPECT_EQ(W().lblUCRReportKey->text(), "UCR Report Key");
}

// At start: Admin chosen, the inputs that fetch on, the family-violence
// inputs hidden, and nothing in the list or the breakout.
TEST_F(StartTest, StartsWithAdminChosenAndNothingShown) {
    EXPECT_EQ(W().cbSegment->currentIndex(), 0);
    EXPECT_EQ(W().cbSegment->count(), 11);
    EXPECT_EQ(W().cbSegment->itemText(10), "GA FV Incident");
    EXPECT_EQ(W().cbSegment->maxVisibleItems(), 12);
    EXPECT_TRUE(W().cbSegment->isEditable());
    EXPECT_TRUE(W().btnExecute->isEnabled());
    EXPECT_TRUE(W().edRecordKey->isEnabled());
    EXPECT_TRUE(W().cbTestFormat->isEnabled());
    EXPECT_FALSE(W().cbTestFormat->isChecked());
    EXPECT_FALSE(W().cbZeroReport->isChecked());
    EXPECT_EQ(W().lblReportNumber->text(), "");
    EXPECT_TRUE(W().lblWarning->isHidden());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    for (QWidget* input :
         {(QWidget*)W().lblAgency, (QWidget*)W().edAgency, (QWidget*)W().lblReportingYYMM,
          (QWidget*)W().edReportingYYMM, (QWidget*)W().cbZeroReport, (QWidget*)W().lblUCRReportKey,
          (QWidget*)W().edUCRReportKey})
        EXPECT_TRUE(input->isHidden()) << input->objectName().toStdString();

    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown");
    EXPECT_EQ(W().lblExpectedLength->text(), "0");
    EXPECT_EQ(W().lblActualLength->text(), "0");
    EXPECT_TRUE(W().lblExpectedLength->isHidden());
    EXPECT_TRUE(W().lblActualLength->isHidden());
    EXPECT_EQ(W().shpMessage->BrushColor(), clBtnFace());
    EXPECT_EQ(W().CurrentMatrix(), nullptr);
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_TRUE(Grid().hasFocus());
}

// The commands that write files stand between Recent Files and the separator.
TEST_F(StartTest, FileMenuHoldsOpenRecentFilesSeparatorAndExitWithoutShortcuts) {
    const QList<QAction*> items = W().miFile->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(W().miFile->title(), "&File");
    EXPECT_EQ(items[0], W().miOpen);
    EXPECT_EQ(items[0]->text(), "&Open");
    EXPECT_EQ(items[1], W().miRecentFiles->menuAction());
    EXPECT_FALSE(items[1]->isEnabled()) << "nothing opened yet";
    EXPECT_EQ(items[2]->objectName(), "miSaveRecords");
    EXPECT_EQ(items[3]->objectName(), "miExportResults");
    EXPECT_TRUE(items[4]->isSeparator());
    EXPECT_EQ(items[4]->objectName(), "N1");
    EXPECT_EQ(items[5], W().miExit);
    EXPECT_EQ(items[5]->text(), "E&xit");
    for (QAction* item : {items[0], items[1], items[5]}) {
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
}

TEST_F(StartTest, FontsAreTheWindowsAndTheTitlesAndTheWarnings) {
    EXPECT_EQ(W().font().pixelSize(), 11);
    EXPECT_EQ(W().Label3->font().pixelSize(), 11); // inherited
    if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))) {
        EXPECT_EQ(QFontInfo(W().Label3->font()).family(), "Tahoma");
    }
    EXPECT_EQ(W().lblWarning->font().pixelSize(), 15);
    EXPECT_TRUE(W().lblWarning->font().bold());
    EXPECT_EQ(W().lblWarning->palette().color(QPalette::WindowText), clRed);
    EXPECT_EQ(W().lblSegmentTile->font().pixelSize(), 16);
    EXPECT_TRUE(W().lblSegmentTile->font().bold());
    EXPECT_TRUE(QFontInfo(TerminalFont()).fixedPitch());
}

TEST_F(StartTest, TabGoesThroughTheControlsInTheirOrder) {
    PickSegment(10); // every input shown
    const QList<QWidget*> expected = {W().btnExecute,      W().cbSegment,    W().edRecordKey,
                                      W().grdMessage,      W().cbTestFormat, W().cbZeroReport,
                                      W().edReportingYYMM, W().edAgency,     W().edUCRReportKey};
    QList<QWidget*> seen;
    W().btnExecute->setFocus();
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && !expected.contains(focus) && expected.contains(focus->parentWidget()))
            focus = focus->parentWidget(); // the combo's edit stands for the combo
        seen << focus;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
}

// The record list is a grid of one wide column under an empty header row.
TEST_F(StartTest, RecordListIsOneWideColumnUnderAnEmptyHeaderRow) {
    EXPECT_EQ(Grid().Model()->columnCount(), 1);
    EXPECT_FALSE(Grid().horizontalHeader()->isHidden());
    EXPECT_FALSE(Grid().Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
    EXPECT_TRUE(Grid().verticalHeader()->isHidden());
    EXPECT_EQ(Grid().verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(Grid().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(Grid().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_GT(Grid().columnWidth(0), Grid().viewport()->width());
    EXPECT_TRUE(Grid().horizontalScrollBar()->isVisible());
}

// Anchors: the list stretches, the controls under it follow the bottom edge;
// the breakout's right-anchored marks follow the right edge.
TEST_F(StartTest, GrowingTheWindowStretchesTheListAndMovesTheBottomControls) {
    PickSegment(10);
    const QSize start = W().size();
    W().resize(start + QSize(200, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(W().pnlResults->geometry(), QRect(0, 0, 500, 659)); // the splitter decides its width
    EXPECT_EQ(W().grdMessage->geometry(), QRect(17, 39, 464, 455));
    EXPECT_EQ(W().cbSegment->geometry(), QRect(22, 521, 145, 21));
    EXPECT_EQ(W().btnExecute->geometry(), QRect(176, 613, 75, 25));
    EXPECT_EQ(W().edUCRReportKey->geometry(), QRect(31, 602, 102, 21));
    // The captions under the list go down with their inputs, clear of the list.
    EXPECT_EQ(W().Label3->pos(), QPoint(24, 507));
    EXPECT_EQ(W().lblUCRReportKey->pos(), QPoint(31, 588));
    EXPECT_GT(W().Label4->y(), W().grdMessage->geometry().bottom());

    OpenText("    1 a record\r\n");
    EXPECT_EQ(W().pnlBreakout->geometry(), QRect(503, 0, 711, 659));
    EXPECT_EQ(W().shpMessage->geometry(), QRect(504, 14, 16, 16));
    EXPECT_EQ(W().lblActualLength->x(), 505);
    EXPECT_EQ(W().lblExpectedLength->x(), 114);
}

TEST_F(StartTest, SplitterKeepsBothPanelsAtTheirLeastWidth) {
    OpenText("    1 a record\r\n");
    W().Splitter1->MoveTo(700);
    EXPECT_EQ(W().pnlResults->width(), 1014 - 3 - 400);
    EXPECT_EQ(W().pnlBreakout->width(), 400);
    W().Splitter1->MoveTo(100);
    EXPECT_EQ(W().pnlResults->width(), 450);
    EXPECT_EQ(W().Splitter1->x(), 450);
    EXPECT_EQ(W().pnlBreakout->geometry(), QRect(453, 0, 561, 559));
    EXPECT_EQ(W().grdMessage->width(), 464 - 50); // anchored on both sides
}

// Enter presses Execute while it is enabled. K-7 is no offense number: the
// error box says so, and the list is left cut to one empty row with the key as
// the caption.
TEST_F(StartTest, EnterInTheKeyEditPressesExecuteWhileItIsEnabled) {
    OpenText("    1 one\n    1 two\n");
    PickSegment(1);
    W().edRecordKey->setFocus();
    W().edRecordKey->setText(QStringLiteral("K-7"));
    QTest::keyClick(W().edRecordKey, Qt::Key_Return);
    WaitForFetch();
    EXPECT_EQ(W().lblReportNumber->text(), "Report Number: K-7");
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_EQ(Grid().Cells(0, 1), "");
    EXPECT_EQ(Errors, QStringList{"No offense numbered \"K-7\" was found.\nCould not convert "
                                  "variant of type (Null) into type (OleStr)"});

    // After an open Execute is disabled, and Enter does nothing.
    OpenText("    1 one\n");
    Errors.clear();
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_TRUE(W().lblReportNumber->text().startsWith("File: "));
    EXPECT_TRUE(Errors.isEmpty());
}

// With no segment type chosen Execute asks nothing and shows an empty list.
TEST_F(StartTest, ExecuteWithoutASegmentTypeShowsNoDataFound) {
    W().cbSegment->setCurrentIndex(-1);
    W().btnExecuteClick(W().btnExecute);
    WaitForFetch();
    EXPECT_EQ(W().lblReportNumber->text(), "Report Number: VEDU");
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(StartTest, ExitClosesTheWindow) {
    Choose(W().miExit);
    EXPECT_FALSE(W().isVisible());
}

} // namespace
