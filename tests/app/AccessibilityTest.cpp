// The window as assistive technology sees it: every control named, the field
// values readable with their cursor and selection, and every verdict told in
// words and shapes as well as in colours.

#include "tests/app/WindowFixture.h"

#include "app/Graphics.h"
#include "app/VerdictMarks.h"
#include "retrieval/SegmentTypes.h"
#include "tests/support/RecordBuilder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QAccessibleInterface* Accessible(QObject* AObject) {
    return QAccessible::queryAccessibleInterface(AObject);
}

QString Describe(QAccessibleInterface* ANode) {
    return (ANode->object() ? ANode->object()->objectName() + u' ' +
                                  ANode->object()->metaObject()->className() + u' '
                            : QString()) +
           QString::number(int(ANode->role()), 16);
}

class AccessibilityTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    static QString Admin() {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTAdminMatrix, {"    ", "1"}));
    }
    void OpenLines(const QStringList& ALines) {
        OpenText(ALines.join(u"\r\n").toLatin1() + "\r\n");
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 60000));
        Settle();
    }

    // Every node in sight under Node, but not the cells of a table: those
    // are its records, not controls.
    static void Collect(QAccessibleInterface* ANode, QList<QAccessibleInterface*>& ANodes) {
        for (int i = 0; i < ANode->childCount(); ++i) {
            QAccessibleInterface* child = ANode->child(i);
            if (!child || child->state().invisible)
                continue;
            ANodes << child;
            if (child->role() != QAccessible::Table)
                Collect(child, ANodes);
        }
    }
};

TEST_F(AccessibilityTest, EveryControlInSightHasANameAndTheInputsSayWhatTheyAre) {
    OpenLines({Admin().chopped(1)});
    PickSegment(stGAFVIncident); // every input in sight
    QList<QAccessibleInterface*> nodes;
    Collect(Accessible(Window.get()), nodes);
    ASSERT_GT(nodes.size(), 60);
    for (QAccessibleInterface* node : nodes) {
        // The toolkit's own parts of a control are known by their roles.
        if (node->object()->objectName().startsWith(u"qt_") ||
            node->role() == QAccessible::ScrollBar || node->role() == QAccessible::Grip)
            continue;
        // A label that shows nothing for now still says what it would show.
        if (node->role() == QAccessible::StaticText && node->text(QAccessible::Name).isEmpty())
            EXPECT_FALSE(node->text(QAccessible::Description).isEmpty())
                << Describe(node).toStdString();
        else
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << Describe(node).toStdString();
    }

    const TFieldRowView field = FieldRows().last();
    const struct {
        QObject* Control;
        QAccessible::Role Role;
        QString Name;
    } controls[] = {
        {W().grdMessage, QAccessible::Table, "Record list"},
        {W().cbSegment->lineEdit(), QAccessible::EditableText, "Segment type"},
        {W().edRecordKey, QAccessible::EditableText, "Report number"},
        {W().edReportingYYMM, QAccessible::EditableText, "Reporting year and month (YYMM)"},
        {W().cbZeroReport, QAccessible::CheckBox, "Zero Report"},
        {W().btnExecute, QAccessible::Button, "Execute"},
        {W().shpMessage, QAccessible::Graphic, "Length of the record"},
        {W().lblActualLength, QAccessible::StaticText, "95"},
        {field.Value, QAccessible::EditableText, "Activity Date"},
        {field.Mark, QAccessible::Graphic, "Length of Activity Date"},
    };
    for (const auto& c : controls) {
        QAccessibleInterface* node = Accessible(c.Control);
        ASSERT_TRUE(node) << c.Control->objectName().toStdString();
        EXPECT_EQ(node->role(), c.Role) << c.Name.toStdString();
        EXPECT_EQ(node->text(QAccessible::Name), c.Name);
    }
    EXPECT_EQ(Accessible(W().lblActualLength)->text(QAccessible::Description),
              "Actual length of the record");
    // A caption is the label of the input it names: on this desktop a combo
    // box is called by its text, and known by its label.
    for (auto [input, caption] : {std::pair<QWidget*, QWidget*>{W().edAgency, W().lblAgency},
                                  {W().cbSegment, W().Label3}}) {
        const auto labels = Accessible(input)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << input->objectName().toStdString();
        EXPECT_EQ(labels.first().first->object(), caption);
    }
}

// Every command can be chosen from the keyboard: each menu and each of its
// items has an access key of its own.
TEST_F(AccessibilityTest, EveryMenuAndMenuItemHasAnAccessKeyOfItsOwn) {
    OpenLines({Admin()}); // a recent file to choose
    const QRegularExpression accessKey(QStringLiteral("&([^&])"));
    const auto keyOf = [&](const QString& ACaption) {
        const QRegularExpressionMatch match = accessKey.match(ACaption);
        return match.hasMatch() ? match.captured(1).toUpper() : QString();
    };
    QStringList menuKeys;
    for (QAction* menuItem : W().menuBar()->actions()) {
        const QString key = keyOf(menuItem->text());
        EXPECT_FALSE(key.isEmpty()) << menuItem->text().toStdString();
        EXPECT_FALSE(menuKeys.contains(key)) << menuItem->text().toStdString();
        menuKeys << key;
        QList<QMenu*> menus = {menuItem->menu()};
        while (!menus.isEmpty()) {
            QStringList itemKeys;
            for (QAction* item : menus.takeFirst()->actions()) {
                if (item->isSeparator())
                    continue;
                const QString itemKey = keyOf(item->text());
                EXPECT_FALSE(itemKey.isEmpty()) << item->text().toStdString();
                EXPECT_FALSE(itemKeys.contains(itemKey)) << item->text().toStdString();
                itemKeys << itemKey;
                if (item->menu())
                    menus << item->menu();
            }
        }
    }
}

// The marks say their verdicts in words, as their tooltips and to a screen
// reader; what each is the mark of is its name.
TEST_F(AccessibilityTest, MarksTellTheirVerdictsInWords) {
    const auto verdictOf = [](QWidget* AMark) {
        QAccessibleInterface* node = Accessible(AMark);
        EXPECT_EQ(node->text(QAccessible::Description), AMark->toolTip());
        return node->text(QAccessible::Value);
    };
    EXPECT_EQ(verdictOf(W().shpMessage), "No length to judge"); // the empty row at start

    const QString admin = Admin();
    OpenLines({admin, admin.chopped(3)});
    EXPECT_EQ(verdictOf(W().shpMessage), "Length matches");
    EXPECT_EQ(verdictOf(FieldRows().last().Mark), "Length matches");

    SelectRow(2);
    EXPECT_EQ(
        verdictOf(W().shpMessage),
        QString("Length differs: expected %1, found %2").arg(admin.size()).arg(admin.size() - 3));
    EXPECT_EQ(verdictOf(FieldRows().last().Mark), "Length differs: expected 8, found 5");
    EXPECT_EQ(verdictOf(FieldRows().first().Mark), "Length matches");
}

// A row of the list describes its verdict, and the marks before the rows differ
// in shape as well as in colour: drawn in grey, or seen without colour, they
// are still told apart.
TEST_F(AccessibilityTest, ListRowsDescribeTheirVerdictsAndTheirMarksDifferInShape) {
    const QString admin = Admin();
    OpenLines({admin, admin.chopped(1), QStringLiteral("    7 names no segment")});
    QAccessibleTableInterface* table = Accessible(W().grdMessage)->tableInterface();
    ASSERT_TRUE(table);
    const QString expected[] = {"Length matches", "Length differs from the layout",
                                "Names no known segment"};
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text(QAccessible::Description), expected[row]) << row;
    }

    const auto shapeOf = [](TRecordVerdict AVerdict) {
        return VerdictMark(AVerdict)
            .pixmap(VerdictMarkSize, VerdictMarkSize)
            .toImage()
            .convertToFormat(QImage::Format_Alpha8);
    };
    const TRecordVerdict verdicts[] = {TRecordVerdict::Match, TRecordVerdict::Mismatch,
                                       TRecordVerdict::Unknown};
    for (TRecordVerdict a : verdicts)
        for (TRecordVerdict b : verdicts) {
            if (a == b)
                continue;
            const QImage first = shapeOf(a);
            const QImage second = shapeOf(b);
            int differing = 0;
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    differing +=
                        std::abs(qAlpha(first.pixel(x, y)) - qAlpha(second.pixel(x, y))) > 128;
            EXPECT_GT(differing, VerdictMarkSize * VerdictMarkSize / 8) << int(a) << " " << int(b);
        }
}

// The value view as a screen reader reads it: the record's own characters,
// blanks as blanks, and the cursor and the selection, which it may move.
class FieldValueAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        View.setFont(TerminalFont());
        View.resize(120, 24);
        View.setAccessibleName(QStringLiteral("Activity Date"));
        View.SetText(QStringLiteral("AB  CD"));
        View.show();
        View.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
        Node = Accessible(&View);
        ASSERT_TRUE(Node);
        Text = Node->textInterface();
        ASSERT_TRUE(Text);
    }

    TFieldValueView View{nullptr};
    QAccessibleInterface* Node = nullptr;
    QAccessibleTextInterface* Text = nullptr;
};

TEST_F(FieldValueAccessibilityTest, TextIsTheRecordsOwnWithItsCursorAndSelection) {
    EXPECT_EQ(Node->role(), QAccessible::EditableText);
    EXPECT_TRUE(Node->state().readOnly);
    EXPECT_TRUE(Node->state().focusable);
    EXPECT_EQ(Node->text(QAccessible::Name), "Activity Date");
    EXPECT_EQ(Node->text(QAccessible::Value), "AB  CD");
    EXPECT_EQ(Text->characterCount(), 6);
    EXPECT_EQ(Text->text(0, 6), "AB  CD");
    EXPECT_EQ(Text->text(1, 4), "B  ");
    EXPECT_EQ(Text->cursorPosition(), 0);
    EXPECT_EQ(Text->selectionCount(), 0);

    QTest::keyClick(&View, Qt::Key_End);
    QTest::keyClick(&View, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&View, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Text->cursorPosition(), 4);
    ASSERT_EQ(Text->selectionCount(), 1);
    int from = -1;
    int to = -1;
    Text->selection(0, &from, &to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 6);

    // Moved by the screen reader, the view follows.
    Text->setSelection(0, 1, 4);
    EXPECT_EQ(View.SelectedText(), "B  ");
    EXPECT_EQ(View.CursorPosition(), 4);
    Text->setCursorPosition(2);
    EXPECT_EQ(View.CursorPosition(), 2);
    EXPECT_EQ(Text->selectionCount(), 0);

    View.SetText(QStringLiteral("new"));
    EXPECT_EQ(Node->text(QAccessible::Value), "new");
}

TEST_F(FieldValueAccessibilityTest, CharactersAreFoundWhereTheyStandAndScrolledIntoSight) {
    for (int offset = 0; offset < Text->characterCount(); ++offset) {
        const QRect place = Text->characterRect(offset);
        EXPECT_FALSE(place.isEmpty());
        EXPECT_EQ(Text->offsetAtPoint(place.center()), offset);
    }
    EXPECT_EQ(Text->offsetAtPoint(View.mapToGlobal(QPoint(View.width() - 3, 12))), -1)
        << "after the last character";

    View.SetText(QString(1000, u'x'));
    Text->scrollToSubstring(500, 505);
    EXPECT_LE(View.FirstShown(), 500);
    EXPECT_GE(View.FirstShown() + View.ShownCount(), 505);
}

} // namespace
