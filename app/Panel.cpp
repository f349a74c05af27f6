#include "app/Panel.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

TPanel::TPanel(QWidget* Parent, TBevel Bevel) : QFrame(Parent) {
    if (Bevel == bvRaised) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

TPanel::TAnchorRule TPanel::RuleFor(QWidget* Child, const QRect& Bounds, TAnchors Anchors) const {
    return {Child, Anchors, Bounds, width() - (Bounds.x() + Bounds.width()),
            height() - (Bounds.y() + Bounds.height())};
}

void TPanel::Place(QWidget* Child, const QRect& Bounds, TAnchors Anchors) {
    Child->setGeometry(Bounds);
    const TAnchorRule rule = RuleFor(Child, Bounds, Anchors);
    auto found = std::find_if(FAnchored.begin(), FAnchored.end(),
                              [&](const TAnchorRule& r) { return r.Child == Child; });
    if (found != FAnchored.end())
        *found = rule;
    else
        FAnchored.push_back(rule);
}

void TPanel::BoundsChanged(QWidget* Child) {
    for (TAnchorRule& rule : FAnchored)
        if (rule.Child == Child)
            rule = RuleFor(Child, Child->geometry(), rule.Anchors);
}

void TPanel::ApplyAnchors(const TAnchorRule& Rule) const {
    QRect bounds = Rule.Bounds;
    if (Rule.Anchors.testFlag(akRight)) {
        const int right = width() - Rule.RightGap;
        if (Rule.Anchors.testFlag(akLeft))
            bounds.setWidth(std::max(0, right - bounds.x()));
        else
            bounds.moveLeft(right - bounds.width());
    }
    if (Rule.Anchors.testFlag(akBottom)) {
        const int bottom = height() - Rule.BottomGap;
        if (Rule.Anchors.testFlag(akTop))
            bounds.setHeight(std::max(0, bottom - bounds.y()));
        else
            bounds.moveTop(bottom - bounds.height());
    }
    if (Rule.Child->geometry() != bounds)
        Rule.Child->setGeometry(bounds);
}

void TPanel::Dock(QWidget* Child, TAlign Align, const TMargins& Margins) {
    FDocked.push_back({Child, Align, Margins});
    Child->installEventFilter(this);
    ArrangeDocked();
}

int TPanel::DockedTopHeight() const {
    int height = 0;
    for (const TDockRule& rule : FDocked)
        if (rule.Align == TAlign::Top && !rule.Child->isHidden())
            height += rule.Margins.Top + rule.Child->height() + rule.Margins.Bottom;
    return height;
}

void TPanel::ArrangeDocked() {
    QRect free = contentsRect();
    const auto place = [](QWidget* child, const QRect& bounds) {
        if (child->geometry() != bounds)
            child->setGeometry(bounds);
    };
    for (TAlign align :
         {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client}) {
        for (const TDockRule& rule : FDocked) {
            if (rule.Align != align || rule.Child->isHidden())
                continue;
            const TMargins& m = rule.Margins;
            const int across = free.width() - m.Left - m.Right;
            const int down = free.height() - m.Top - m.Bottom;
            const int h = rule.Child->height();
            const int w = rule.Child->width();
            switch (align) {
            case TAlign::Top:
                place(rule.Child, QRect(free.left() + m.Left, free.top() + m.Top, across, h));
                free.setTop(free.top() + m.Top + h + m.Bottom);
                break;
            case TAlign::Bottom:
                place(rule.Child,
                      QRect(free.left() + m.Left, free.bottom() + 1 - m.Bottom - h, across, h));
                free.setBottom(free.bottom() - m.Top - h - m.Bottom);
                break;
            case TAlign::Left:
                place(rule.Child, QRect(free.left() + m.Left, free.top() + m.Top, w, down));
                free.setLeft(free.left() + m.Left + w + m.Right);
                break;
            case TAlign::Right:
                place(rule.Child,
                      QRect(free.right() + 1 - m.Right - w, free.top() + m.Top, w, down));
                free.setRight(free.right() - m.Left - w - m.Right);
                break;
            case TAlign::Client:
                place(rule.Child, QRect(free.left() + m.Left, free.top() + m.Top,
                                        std::max(0, across), std::max(0, down)));
                break;
            case TAlign::None:
                break;
            }
        }
    }
}

void TPanel::Realign() {
    ArrangeDocked();
    for (const TAnchorRule& rule : FAnchored)
        ApplyAnchors(rule);
}

void TPanel::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    Realign();
}

void TPanel::childEvent(QChildEvent* Event) {
    if (Event->removed()) {
        QObject* child = Event->child();
        std::erase_if(FAnchored, [&](const TAnchorRule& r) { return r.Child == child; });
        const auto docked =
            std::erase_if(FDocked, [&](const TDockRule& r) { return r.Child == child; });
        if (docked)
            ArrangeDocked();
    }
    QFrame::childEvent(Event);
}

bool TPanel::eventFilter(QObject* Watched, QEvent* Event) {
    // A docked child that is shown or hidden gives or takes room from the others.
    if (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent)
        if (std::any_of(FDocked.begin(), FDocked.end(),
                        [&](const TDockRule& r) { return r.Child == Watched; }))
            ArrangeDocked();
    return QFrame::eventFilter(Watched, Event);
}
