#include "app/ScrollBox.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>

TScrollBox::TScrollBox(QWidget* AParent)
    : QScrollArea(AParent), FHost(new TPanel(nullptr, TPanel::bvNone)) {
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setWidget(FHost);
    FHost->setAutoFillBackground(false);
}

QList<QWidget*> TScrollBox::Controls() const {
    QList<QWidget*> controls;
    for (QObject* child : FHost->children())
        if (child->isWidgetType())
            controls.append(static_cast<QWidget*>(child));
    return controls;
}

void TScrollBox::SetVertScrollBarVisible(bool AVisible) {
    FVertBarVisible = AVisible;
    setVerticalScrollBarPolicy(AVisible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    FitContent();
}

void TScrollBox::FitContent() {
    const int clientWidth = ClientWidth();
    const int clientHeight = height() - 2 * frameWidth();
    const int contentHeight = FHost->DockedTopHeight();
    const bool bar = FVertBarVisible && contentHeight > clientHeight;
    const int barWidth = bar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    FHost->resize(std::max(0, clientWidth - barWidth), std::max(contentHeight, clientHeight));
    // A hidden host hears of its new size only when it is shown; the children
    // are laid out now so that they are placed for the size they will have.
    FHost->Realign();
}

void TScrollBox::resizeEvent(QResizeEvent* AEvent) {
    QScrollArea::resizeEvent(AEvent);
    FitContent();
}
