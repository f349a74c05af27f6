/*
 * Lets the user drag a bar to set a left control's width, clamped in MoveTo. An event filter on
 * the parent applies the clamp again whenever the parent is resized. A press records where in the
 * bar the mouse took hold, each move keeps that point under the mouse, and a left release ends the
 * drag.
 */
#include "app/Splitter.h"

#include "app/Panel.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

TSplitter::TSplitter(QWidget* AParent, QWidget* ALeftControl, int ARightMinimum)
    : QWidget(AParent), FLeft(ALeftControl), FRightMinimum(ARightMinimum) {
    setCursor(Qt::SplitHCursor);
    resize(DefaultWidth, height());
    AParent->installEventFilter(this);
}

void TSplitter::MoveTo(int ALeftWidth) {
    // For example, a parent 900 wide with a 3-pixel bar and RightMinimum 400 leaves room 497. With
    // a left maximum of 600, a request of 550 ends at 497. The left minimum wins when it exceeds
    // room.
    const int room = parentWidget()->width() - width() - FRightMinimum;
    const int widest = std::min(FLeft->maximumWidth(), room);
    const int target = std::max(FLeft->minimumWidth(), std::min(ALeftWidth, widest));
    if (target == FLeft->width())
        return;
    FLeft->resize(target, FLeft->height());
    // Only a TPanel parent lays its docked children out again here; any other parent just sees the
    // left control resized.
    if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
        panel->Realign();
}

// Seen before the parent lays its children out for the new size.
bool TSplitter::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == parentWidget() && AEvent->type() == QEvent::Resize)
        MoveTo(FLeft->width());
    return QWidget::eventFilter(AWatched, AEvent);
}

void TSplitter::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(AEvent);
    FGrabOffset = int(AEvent->position().x());
}

void TSplitter::mouseMoveEvent(QMouseEvent* AEvent) {
    if (FGrabOffset < 0)
        return QWidget::mouseMoveEvent(AEvent);
    const int barLeft = mapToParent(AEvent->position().toPoint()).x() - FGrabOffset;
    MoveTo(barLeft - FLeft->x());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (AEvent->button() == Qt::LeftButton)
        FGrabOffset = -1;
    QWidget::mouseReleaseEvent(AEvent);
}
