// Filling the record list from a file, the controls an open governs, and
// moving through the rows with the wheel, the keys and the mouse.

#include "tests/app/WindowFixture.h"

#include "tests/support/RecordBuilder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

using RecordListTest = WindowTest;

struct TFileCase {
    const char* Name;
    QByteArray Bytes;
    QStringList Rows; // rows 1 to n
};

class FileLoadTest : public WindowTest, public ::testing::WithParamInterface<TFileCase> {};

// Line k of the file is row k; the header row holds nothing; at least two rows.
TEST_P(FileLoadTest, PutsLineKIntoRowK) {
    const QString path = WriteFile(QStringLiteral("records.txt"), GetParam().Bytes);
    OpenFile(path);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(GridRows(), GetParam().Rows);
    EXPECT_EQ(Grid().Cells(0, 0), "");
    EXPECT_EQ(W().lblReportNumber->text(), "File: " + path);
    EXPECT_EQ(W().cbSegment->currentIndex(), -1);
    EXPECT_FALSE(W().btnExecute->isEnabled());
    EXPECT_FALSE(W().edRecordKey->isEnabled());
    EXPECT_FALSE(W().cbTestFormat->isEnabled());
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_TRUE(Grid().hasFocus());

    const bool empty = GetParam().Bytes.isEmpty();
    EXPECT_EQ(W().lblWarning->isVisible(), empty);
    EXPECT_EQ(W().pnlBreakout->isVisible(), !empty);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileLoadTest,
    ::testing::Values(
        TFileCase{"Empty", "", {""}}, TFileCase{"OneLine", "    1abc", {"    1abc"}},
        TFileCase{"FinalBreak", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        TFileCase{"BlankLine", "a\r\n\r\nc", {"a", "", "c"}},
        TFileCase{"CarriageReturns", "a\rb\r\rc\r", {"a", "b", "", "c"}},
        TFileCase{"LineFeeds", "a\nb\n\nc\n", {"a", "b", "", "c"}},
        TFileCase{"Windows1252", "caf\xe9 \x80", {u"caf\u00e9 \u20ac"_qs}},
        TFileCase{"Utf8WithMark", "\xEF\xBB\xBF\xE2\x82\xAC\xE4\xB8\xAD", {u"\u20ac\u4e2d"_qs}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RecordListTest, OneLineIsShownInTheBreakout) {
    OpenText("    1 a record");
    EXPECT_EQ(Grid().RowCount(), 2);
    EXPECT_TRUE(W().lblWarning->isHidden());
    EXPECT_TRUE(W().pnlBreakout->isVisible());
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");
    EXPECT_EQ(W().CurrentMatrix(), &W().Matrices().MTAdminMatrix);
}

TEST_F(RecordListTest, EmptyFileAfterAFullOneShowsNoDataFound) {
    OpenText("    1 a record\n");
    OpenText("");
    EXPECT_EQ(GridRows(), QStringList{""});
    EXPECT_TRUE(W().lblWarning->isVisible());
    EXPECT_TRUE(W().pnlBreakout->isHidden());
    EXPECT_EQ(W().lblSegmentTile->text(), "Unknown");
}

// After an open the retrieval controls wait for a segment type; choosing one
// enables them again and the list keeps the file's lines.
TEST_F(RecordListTest, ChoosingASegmentTypeAfterAnOpenEnablesExecuteAgain) {
    OpenText("a\nb\n");
    PickSegment(10);
    EXPECT_TRUE(W().btnExecute->isEnabled());
    EXPECT_TRUE(W().edRecordKey->isEnabled());
    EXPECT_TRUE(W().cbTestFormat->isEnabled());
    EXPECT_TRUE(W().edUCRReportKey->isVisible());
    EXPECT_TRUE(W().cbZeroReport->isVisible());
    EXPECT_EQ(GridRows(), (QStringList{"a", "b"}));

    PickSegment(3);
    EXPECT_TRUE(W().edUCRReportKey->isHidden());
    EXPECT_TRUE(W().lblAgency->isHidden());
}

// The combo's text can be typed: a name chooses its item, anything else none.
TEST_F(RecordListTest, TypingInTheSegmentComboChoosesTheItemItNames) {
    OpenText("a\n");
    QLineEdit* text = W().cbSegment->lineEdit();
    text->setFocus();
    QTest::keyClicks(text, "ga fv incident");
    EXPECT_EQ(W().cbSegment->currentIndex(), 10);
    EXPECT_TRUE(W().btnExecute->isEnabled());
    EXPECT_TRUE(W().edAgency->isVisible());
    EXPECT_EQ(text->text(), "ga fv incident");
    QTest::keyClick(text, Qt::Key_X);
    EXPECT_EQ(W().cbSegment->currentIndex(), -1);
    EXPECT_TRUE(W().edAgency->isHidden());
    EXPECT_EQ(text->text(), "ga fv incidentx");
}

// Opening a file does not run the segment change: the family-violence inputs
// keep their visibility although the combo shows no segment type.
TEST_F(RecordListTest, FamilyViolenceInputsStayVisibleAcrossAnOpen) {
    PickSegment(10);
    OpenText("a\n");
    EXPECT_EQ(W().cbSegment->currentIndex(), -1);
    EXPECT_EQ(W().cbSegment->currentText(), "");
    for (QWidget* input :
         {(QWidget*)W().lblAgency, (QWidget*)W().edAgency, (QWidget*)W().lblReportingYYMM,
          (QWidget*)W().edReportingYYMM, (QWidget*)W().cbZeroReport, (QWidget*)W().lblUCRReportKey,
          (QWidget*)W().edUCRReportKey})
        EXPECT_TRUE(input->isVisible()) << input->objectName().toStdString();
}

TEST_F(RecordListTest, CancellingTheDialogChangesNothing) {
    OpenText("first\nsecond\n");
    PickSegment(4);
    SelectRow(2);
    CancelOpen();
    EXPECT_EQ(Dialog->Calls, 2);
    EXPECT_EQ(W().cbSegment->currentIndex(), 4);
    EXPECT_TRUE(W().btnExecute->isEnabled());
    EXPECT_TRUE(W().lblReportNumber->text().endsWith("records.txt"));
    EXPECT_EQ(GridRows(), (QStringList{"first", "second"}));
    EXPECT_EQ(Grid().Row(), 2);
}

// A file that cannot be read: the error box shows the file layer's message;
// the combo, the retrieval controls and the caption have changed already,
// the list, the warning and the breakout keep what they showed.
TEST_F(RecordListTest, UnreadableFileShowsTheErrorAndKeepsTheList) {
    OpenText("    1 kept\n");
    const QString missing = Dir.filePath(QStringLiteral("missing.txt"));
    OpenFile(missing);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0],
              QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
    EXPECT_EQ(W().lblReportNumber->text(), "File: " + missing);
    EXPECT_EQ(W().cbSegment->currentIndex(), -1);
    EXPECT_FALSE(W().btnExecute->isEnabled());
    EXPECT_EQ(GridRows(), QStringList{"    1 kept"});
    EXPECT_TRUE(W().pnlBreakout->isVisible());
    EXPECT_TRUE(W().lblWarning->isHidden());
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");

    // The window goes on working.
    OpenText("    4 next\n");
    EXPECT_EQ(W().lblSegmentTile->text(), "Victim");
    EXPECT_EQ(Errors.size(), 1);
}

// A line too long to be seen whole shows its start and a mark that it goes
// on; the breakout and Copy take the whole line.
TEST_F(RecordListTest, ALongLineShowsItsStartWhileTheBreakoutAndCopyTakeItWhole) {
    const qsizetype shownLength = TMessageGridModel::ShownLength;
    const QString longLine = QStringLiteral("    1") + QString(3 * shownLength, u'x');
    const QString fitting(shownLength, u'y');
    OpenText((longLine + "\r\n" + fitting + "\r\n").toLatin1());
    const auto shown = [this](int ARow) {
        return Grid().Model()->index(ARow - 1, 0).data().toString();
    };
    EXPECT_EQ(shown(1), longLine.left(shownLength) + TMessageGridModel::GoesOnMark);
    EXPECT_EQ(shown(2), fitting);
    EXPECT_EQ(GridRows(), (QStringList{longLine, fitting}));
    EXPECT_EQ(W().lblActualLength->text(), QString::number(longLine.size()));

    QTest::keySequence(&Grid(), QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), longLine);
}

// A file name or a key that looks like markup shows as it is.
TEST_F(RecordListTest, TheSourceCaptionShowsMarkupAsPlainText) {
    const auto expectPlain = [](QLabel* ALabel, const QString& AText) {
        EXPECT_EQ(ALabel->text(), AText);
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(ALabel->font());
        plain.setMargin(ALabel->margin());
        plain.setIndent(ALabel->indent());
        plain.setText(AText);
        EXPECT_EQ(ALabel->sizeHint(), plain.sizeHint()) << "laid out as formatted text";
    };
    const QString path = WriteFile(QStringLiteral("a<b>bold &amp; x.txt"), "    1 a\n");
    OpenFile(path);
    expectPlain(W().lblReportNumber, "File: " + path);

    PickSegment(1);
    W().edRecordKey->setText(QStringLiteral("<i>K</i>&lt;"));
    W().btnExecute->click();
    WaitForFetch();
    expectPlain(W().lblReportNumber, QStringLiteral("Report Number: <i>K</i>&lt;"));
}

TEST_F(RecordListTest, WheelMovesTheSelectionOnlyWhileTheListHasTheFocus) {
    OpenText("    1 one\n    2 two\n    3 three\n");
    W().edRecordKey->setEnabled(true);
    W().edRecordKey->setFocus();
    ASSERT_FALSE(Grid().hasFocus());
    Wheel(1);
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");

    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                      Grid().visualRect(Grid().Model()->index(0, 0)).center());
    ASSERT_TRUE(Grid().hasFocus());
    Wheel(1);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(W().lblSegmentTile->text(), "Offense");
    Wheel(5); // past the last row: stops there
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_EQ(W().lblSegmentTile->text(), "Property");
    Wheel(-1);
    EXPECT_EQ(Grid().Row(), 2);
    Wheel(-4); // past row 1: stops there, never on the header row
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");
}

TEST_F(RecordListTest, KeysAndClicksShowTheSelectedRowsBreakout) {
    OpenText("    1 one\n    2 two\n    5 five\n");
    QTest::keyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(W().lblSegmentTile->text(), "Offense");
    QTest::keyClick(&Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(W().lblSegmentTile->text(), "Offender");
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                      Grid().visualRect(Grid().Model()->index(0, 0)).center());
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(W().lblSegmentTile->text(), "Admin");
    EXPECT_TRUE(Grid().selectionModel()->isRowSelected(0, {}));
}

// The grid asks its selection handler before it moves, with the row it is
// moving to, and stays where it is when the handler refuses.
TEST_F(RecordListTest, SelectionHandlerIsAskedBeforeTheRowMoves) {
    OpenText("a\nb\nc\n");
    QList<std::pair<int, int>> asked; // (row asked for, current row meanwhile)
    bool allow = true;
    Grid().OnSelectCell = [&](QObject* ASender, int ACol, int ARow, bool& ACanSelect) {
        EXPECT_EQ(ASender, &Grid());
        EXPECT_EQ(ACol, 0);
        asked.append({ARow, Grid().Row()});
        ACanSelect = allow;
    };
    QTest::keyClick(&Grid(), Qt::Key_Down);
    allow = false;
    QTest::keyClick(&Grid(), Qt::Key_Down);
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{2, 1}, {3, 2}}));
    EXPECT_EQ(Grid().Row(), 2);
}

// A scroll bar shows while the rows are more than the list can show.
TEST_F(RecordListTest, ManyRowsScrollAndTheSelectionFollowsTheKeys) {
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "    1 line " + QByteArray::number(i) + "\n";
    OpenText(text);
    EXPECT_EQ(Grid().RowCount(), 301);
    EXPECT_TRUE(Grid().verticalScrollBar()->isVisible());
    QTest::keyClick(&Grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid().Row(), 300);
    EXPECT_EQ(Grid().Cells(0, Grid().Row()), "    1 line 300");
    EXPECT_TRUE(Grid().viewport()->rect().intersects(Grid().visualRect(Grid().currentIndex())));
}

} // namespace
