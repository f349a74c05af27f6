/*
 * Builds a two-row bar that takes either a search query or a line number. The top row holds the
 * caption, the input of the present mode and the arrow and close buttons; the bottom row holds the
 * two check boxes and an elided status label. Open switches mode by hiding the other mode's
 * controls. When the bar was hidden, Open also shrinks the list through the panel's Place to make
 * room; Close hides the bar and hands the room back. Query edits go out as QueryChanged, the
 * arrows and Enter as NextAsked, and Enter in line mode as GoToLineAsked.
 */
#include "app/FindBar.h"

#include "app/ElidedLabel.h"
#include "app/Panel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString FindCaption = QStringLiteral("Find:");
const QString GoToLineCaption = QStringLiteral("Go to line:");

constexpr int InputHeight = 21; // as the inputs under the list
constexpr int StatusHeight = 17;
constexpr int Gap = 4; // between the list and the bar, and between its rows
// Two rows and the gap between them: 21 + 4 + 17 = 42 pixels.
constexpr int BarHeight = InputHeight + Gap + StatusHeight;

constexpr TAnchors AllSides = TAnchors(akLeft) | akTop | akRight | akBottom;
constexpr TAnchors LeftRightBottom = TAnchors(akLeft) | akRight | akBottom;

// Sets the object and accessible names together and returns the control, so it can be created and
// stored in one expression.
template <class T> T* Named(T* AControl, const char* AName, const QString& AAccessibleName) {
    AControl->setObjectName(QString::fromLatin1(AName));
    AControl->setAccessibleName(AAccessibleName);
    return AControl;
}

QToolButton* MakeButton(QWidget* AParent, const char* AName, const QString& AWhat) {
    auto* button = Named(new QToolButton(AParent), AName, AWhat);
    button->setToolTip(AWhat);
    button->setAutoRaise(true);
    // Tab focus only, so clicking a button does not take the focus out of the input.
    button->setFocusPolicy(Qt::TabFocus);
    // Square and as high as the inputs, so that the whole top row lines up.
    button->setFixedSize(InputHeight, InputHeight);
    return button;
}

} // namespace

TFindBar::TFindBar(TPanel* AParent, QWidget* AList)
    : QWidget(AParent), FParent(AParent), FList(AList) {
    setObjectName(QStringLiteral("pnlFind"));
    setAccessibleName(QStringLiteral("Find"));
    // The caption gets no accessible name of its own; Open makes it the buddy of the visible
    // input.
    lblFind = Named(new QLabel(FindCaption, this), "lblFind", QString());
    edFind = Named(new QLineEdit(this), "edFind", QStringLiteral("Text to find"));
    edFind->setPlaceholderText(QStringLiteral("Text in the records"));
    edGoToLine = Named(new QLineEdit(this), "edGoToLine", QStringLiteral("Line to go to"));
    edGoToLine->setPlaceholderText(QStringLiteral("A line number, as quillon-check prints it"));
    for (QLineEdit* edit : {edFind, edGoToLine})
        edit->setFixedHeight(InputHeight);
    btnFindPrevious =
        MakeButton(this, "btnFindPrevious", QStringLiteral("Previous match (Shift+F3)"));
    btnFindPrevious->setArrowType(Qt::UpArrow);
    btnFindNext = MakeButton(this, "btnFindNext", QStringLiteral("Next match (F3)"));
    btnFindNext->setArrowType(Qt::DownArrow);
    btnFindClose = MakeButton(this, "btnFindClose", QStringLiteral("Close the bar (Esc)"));
    btnFindClose->setText(QStringLiteral("\u00D7"));
    cbMatchCase = Named(new QCheckBox(QStringLiteral("Match &Case"), this), "cbMatchCase",
                        QStringLiteral("Match case"));
    cbRegularExpression = Named(new QCheckBox(QStringLiteral("&Regular Expression"), this),
                                "cbRegularExpression", QStringLiteral("Regular expression"));
    // Plain text, so whatever SetStatus is given shows as it is and is never read as rich text.
    lblFindCount = Named(new TElidedLabel(this), "lblFindCount", QString());
    lblFindCount->setTextFormat(Qt::PlainText);
    lblFindCount->setFixedHeight(StatusHeight);

    auto* input = new QHBoxLayout;
    input->setSpacing(Gap);
    input->addWidget(lblFind);
    // Both inputs stretch, and only one is visible at a time, so the visible one takes the spare
    // width.
    input->addWidget(edFind, 1);
    input->addWidget(edGoToLine, 1);
    input->addWidget(btnFindPrevious);
    input->addWidget(btnFindNext);
    input->addWidget(btnFindClose);
    auto* status = new QHBoxLayout;
    status->setSpacing(2 * Gap);
    status->addWidget(cbMatchCase);
    status->addWidget(cbRegularExpression);
    status->addWidget(lblFindCount, 1);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(Gap);
    rows->addLayout(input);
    rows->addLayout(status);

    // Text edits and both option toggles all give the same QueryChanged; the receiver reads the
    // current state through Query.
    connect(edFind, &QLineEdit::textChanged, this, &TFindBar::QueryChanged);
    connect(cbMatchCase, &QCheckBox::toggled, this, &TFindBar::QueryChanged);
    connect(cbRegularExpression, &QCheckBox::toggled, this, &TFindBar::QueryChanged);
    connect(btnFindPrevious, &QToolButton::clicked, this, [this] { emit NextAsked(false); });
    connect(btnFindNext, &QToolButton::clicked, this, [this] { emit NextAsked(true); });
    connect(btnFindClose, &QToolButton::clicked, this, &TFindBar::Close);
    // The bar starts hidden and takes no room until Open.
    hide();
}

void TFindBar::Open(TMode AMode, bool AFocus) {
    // Turned to the other mode, the bar keeps the focus it had.
    const bool hadFocus = isVisible() && isAncestorOf(QApplication::focusWidget());
    FMode = AMode;
    const bool find = AMode == TMode::Find;
    lblFind->setText(find ? FindCaption : GoToLineCaption);
    const QList<QWidget*> findOnly = {edFind, btnFindPrevious, btnFindNext, cbMatchCase,
                                      cbRegularExpression};
    for (QWidget* control : findOnly)
        control->setVisible(find);
    edGoToLine->setVisible(!find);
    QLineEdit* input = find ? edFind : edGoToLine;
    lblFind->setBuddy(input);
    // Room is taken only when the bar goes from hidden to shown; a mode switch while it is open
    // leaves the layout alone, so the list never shrinks twice.
    if (isHidden()) {
        TakeRoom();
        show();
    }
    if (AFocus || hadFocus)
        input->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the user type straight over the previous query or line number.
    if (AFocus)
        input->selectAll();
}

void TFindBar::Close() {
    // A second Close must not give the room back a second time.
    if (isHidden())
        return;
    hide();
    GiveRoomBack();
    emit Closed();
}

// Both inputs are listed, although only one is visible at a time; Tab skips hidden widgets.
QList<QWidget*> TFindBar::TabOrder() const {
    return {edFind,       edGoToLine,  btnFindPrevious,    btnFindNext,
            btnFindClose, cbMatchCase, cbRegularExpression};
}

TFindQuery TFindBar::Query() const {
    return {edFind->text(), cbMatchCase->isChecked(), cbRegularExpression->isChecked()};
}

void TFindBar::SetStatus(const QString& AText, bool AProblem) {
    lblFindCount->setText(AText);
    lblFindCount->setToolTip(AText);
    // Setting this empty palette also clears a red set by an earlier problem.
    QPalette palette; // nothing set: the bar's own colours
    if (AProblem)
        palette.setColor(QPalette::WindowText, Qt::red);
    lblFindCount->setPalette(palette);
}

// The list gives up the bar's height at its bottom, and the bar lies there,
// as wide as the list and following it when the panel is resized.
void TFindBar::TakeRoom() {
    QRect list = FList->geometry();
    // The list gives up the bar's height plus one gap: 42 + 4 = 46 pixels.
    list.setHeight(list.height() - BarHeight - Gap);
    FParent->Place(FList, list, AllSides);
    // bottom() is the last row inside the rectangle, so the bar starts one row past it plus the
    // gap.
    FParent->Place(this, QRect(list.left(), list.bottom() + 1 + Gap, list.width(), BarHeight),
                   LeftRightBottom);
}

void TFindBar::GiveRoomBack() {
    QRect list = FList->geometry();
    // The list grows down to the bar's bottom edge, taking back both the bar's height and the gap
    // above it.
    list.setBottom(geometry().bottom());
    FParent->Place(FList, list, AllSides);
}

void TFindBar::keyPressEvent(QKeyEvent* AEvent) {
    switch (AEvent->key()) {
    case Qt::Key_Escape:
        AEvent->accept();
        Close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken here: the window would press its default button with it.
        AEvent->accept();
        if (FMode == TMode::Find)
            emit NextAsked(!AEvent->modifiers().testFlag(Qt::ShiftModifier));
        else
            emit GoToLineAsked(edGoToLine->text());
        return;
    default:
        // Any other key goes to QWidget's handling, which ignores it, so it passes up to the
        // parent.
        QWidget::keyPressEvent(AEvent);
    }
}
