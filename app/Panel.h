#pragma once

#include <QFlags>
#include <QFrame>
#include <QRect>
#include <vector>

// How a child keeps its place when its parent is resized. An anchored edge
// keeps its distance to the same edge of the parent; a control anchored on
// both sides of an axis stretches along it.
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)
inline constexpr TAnchors DefaultAnchors = TAnchors(akLeft) | akTop;

// Docking: a docked child lies along one side of what its parent has left
// after the children docked before it (tops first, then bottoms, lefts,
// rights, and the client child in what remains). Hidden children take no room.
enum class TAlign { None, Top, Bottom, Left, Right, Client };

struct TMargins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A container that lays out its children by docking and anchors, the two ways
// the window's layout is described. Its frame is either a raised bevel or none.
class TPanel : public QFrame {
    Q_OBJECT
public:
    enum TBevel { bvNone, bvRaised };
    explicit TPanel(QWidget* AParent, TBevel ABevel = bvRaised);

    // Puts Child at Bounds and from then on keeps its anchored edges at their
    // present distance to this panel's edges.
    void Place(QWidget* AChild, const QRect& ABounds, TAnchors AAnchors = DefaultAnchors);
    // Child has moved or resized by itself (a label fitted to a new caption):
    // its present bounds become its rest position.
    void BoundsChanged(QWidget* AChild);

    // Docks Child after every child docked so far. Its size across the docking
    // direction is kept; Margins keep it off its neighbours.
    void Dock(QWidget* AChild, TAlign AAlign, const TMargins& AMargins = {});
    // The height taken by the children docked to the top.
    int DockedTopHeight() const;

    // Lays out every docked and anchored child for the present size.
    void Realign();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void childEvent(QChildEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    struct TAnchorRule {
        QWidget* Child;
        TAnchors Anchors;
        QRect Bounds;  // at rest
        int RightGap;  // distance from the child's right edge to ours at rest
        int BottomGap; // distance from the child's bottom edge to ours at rest
    };
    struct TDockRule {
        QWidget* Child;
        TAlign Align;
        TMargins Margins;
    };

    void ApplyAnchors(const TAnchorRule& ARule) const;
    TAnchorRule RuleFor(QWidget* AChild, const QRect& ABounds, TAnchors AAnchors) const;
    void ArrangeDocked();

    std::vector<TAnchorRule> FAnchored;
    std::vector<TDockRule> FDocked;
};
