/*
 * Lays out a panel's children in two ways: by docking, where each docked child takes a strip along
 * one side of the room the earlier ones left, and by anchors, where a placed child keeps chosen
 * edges at a fixed distance from the panel's edges. Place and Dock record a rule per child, and
 * Realign, run on every resize, applies the docking rules first and the anchor rules after them.
 * Showing or hiding a docked child re-docks through the event filter that Dock installs, and a
 * child that leaves the panel loses its rules.
 */
#include "app/Panel.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

TPanel::TPanel(QWidget* AParent, TBevel ABevel) : QFrame(AParent) {
    if (ABevel == bvRaised) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

// The gaps are measured against the panel's present size, so a rule must be made while the panel
// has the size the bounds were meant for: panel 400 wide, child at x 300 and 80 wide gives
// RightGap 20.
TPanel::TAnchorRule TPanel::RuleFor(QWidget* AChild, const QRect& ABounds,
                                    TAnchors AAnchors) const {
    return {AChild, AAnchors, ABounds, width() - (ABounds.x() + ABounds.width()),
            height() - (ABounds.y() + ABounds.height())};
}

// The child is moved first, and a child placed again has its old rule replaced, so there is only
// one anchor rule per child.
void TPanel::Place(QWidget* AChild, const QRect& ABounds, TAnchors AAnchors) {
    AChild->setGeometry(ABounds);
    const TAnchorRule rule = RuleFor(AChild, ABounds, AAnchors);
    auto found = std::find_if(FAnchored.begin(), FAnchored.end(),
                              [&](const TAnchorRule& AR) { return AR.Child == AChild; });
    if (found != FAnchored.end())
        *found = rule;
    else
        FAnchored.push_back(rule);
}

void TPanel::BoundsChanged(QWidget* AChild) {
    for (TAnchorRule& rule : FAnchored)
        if (rule.Child == AChild)
            rule = RuleFor(AChild, AChild->geometry(), rule.Anchors);
}

// Left and top come from the rest bounds unchanged. With akRight, when the panel grows from 400 to
// 500 and RightGap is 20, the right edge goes to 480: with akLeft too, a child at x 300 becomes
// 180 wide; without it, it moves to x 400. A stretched size never goes below 0.
void TPanel::ApplyAnchors(const TAnchorRule& ARule) const {
    QRect bounds = ARule.Bounds;
    if (ARule.Anchors.testFlag(akRight)) {
        const int right = width() - ARule.RightGap;
        if (ARule.Anchors.testFlag(akLeft))
            bounds.setWidth(std::max(0, right - bounds.x()));
        else
            bounds.moveLeft(right - bounds.width());
    }
    if (ARule.Anchors.testFlag(akBottom)) {
        const int bottom = height() - ARule.BottomGap;
        if (ARule.Anchors.testFlag(akTop))
            bounds.setHeight(std::max(0, bottom - bounds.y()));
        else
            bounds.moveTop(bottom - bounds.height());
    }
    // Moves the child only when its bounds change, which avoids a needless move or resize event
    // for it on every realign.
    if (ARule.Child->geometry() != bounds)
        ARule.Child->setGeometry(bounds);
}

void TPanel::Dock(QWidget* AChild, TAlign AAlign, const TMargins& AMargins) {
    FDocked.push_back({AChild, AAlign, AMargins});
    AChild->installEventFilter(this);
    ArrangeDocked();
}

// Counts each visible top-docked child's height with its top and bottom margins; the panel's own
// contents margins are not included.
int TPanel::DockedTopHeight() const {
    int height = 0;
    for (const TDockRule& rule : FDocked)
        if (rule.Align == TAlign::Top && !rule.Child->isHidden())
            height += rule.Margins.Top + rule.Child->height() + rule.Margins.Bottom;
    return height;
}

// The docking rules are read once for each side in the fixed order top, bottom, left, right,
// client, and within a side in the order they were docked; each docked child shrinks the free
// rectangle. Client children do not shrink it, so several of them get the same rectangle.
void TPanel::ArrangeDocked() {
    QRect free = contentsRect();
    const auto place = [](QWidget* AChild, const QRect& ABounds) {
        if (AChild->geometry() != ABounds)
            AChild->setGeometry(ABounds);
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

void TPanel::resizeEvent(QResizeEvent* AEvent) {
    QFrame::resizeEvent(AEvent);
    Realign();
}

// Dropping the rules of a removed child stops the panel from laying out a widget it no longer
// holds; the rest are re-docked only when a docked child went away.
void TPanel::childEvent(QChildEvent* AEvent) {
    if (AEvent->removed()) {
        QObject* child = AEvent->child();
        std::erase_if(FAnchored, [&](const TAnchorRule& AR) { return AR.Child == child; });
        const auto docked =
            std::erase_if(FDocked, [&](const TDockRule& AR) { return AR.Child == child; });
        if (docked)
            ArrangeDocked();
    }
    QFrame::childEvent(AEvent);
}

bool TPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // A docked child that is shown or hidden gives or takes room from the others.
    if (AEvent->type() == QEvent::ShowToParent || AEvent->type() == QEvent::HideToParent)
        if (std::any_of(FDocked.begin(), FDocked.end(),
                        [&](const TDockRule& AR) { return AR.Child == AWatched; }))
            ArrangeDocked();
    return QFrame::eventFilter(AWatched, AEvent);
}
