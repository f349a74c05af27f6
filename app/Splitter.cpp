#include "app/Splitter.h"

#include "app/Panel.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

TSplitter::TSplitter(QWidget* Parent, QWidget* LeftControl, int RightMinimum)
    : QWidget(Parent), FLeft(LeftControl), FRightMinimum(RightMinimum) {
    setCursor(Qt::SplitHCursor);
    resize(DefaultWidth, height());
    Parent->installEventFilter(this);
}

void TSplitter::MoveTo(int LeftWidth) {
    const int room = parentWidget()->width() - width() - FRightMinimum;
    const int widest = std::min(FLeft->maximumWidth(), room);
    const int target = std::max(FLeft->minimumWidth(), std::min(LeftWidth, widest));
    if (target == FLeft->width())
        return;
    FLeft->resize(target, FLeft->height());
    if (auto* panel = qobject_cast<TPanel*>(parentWidget()))
        panel->Realign();
}

// Seen before the parent lays its children out for the new size.
bool TSplitter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parentWidget() && Event->type() == QEvent::Resize)
        MoveTo(FLeft->width());
    return QWidget::eventFilter(Watched, Event);
}

void TSplitter::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(Event);
    FGrabOffset = int(Event->position().x());
}

void TSplitter::mouseMoveEvent(QMouseEvent* Event) {
    if (FGrabOffset < 0)
        return QWidget::mouseMoveEvent(Event);
    const int barLeft = mapToParent(Event->position().toPoint()).x() - FGrabOffset;
    MoveTo(barLeft - FLeft->x());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton)
        FGrabOffset = -1;
    QWidget::mouseReleaseEvent(Event);
}
