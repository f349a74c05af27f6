#pragma once

#include <QWidget>

// A bar between a panel docked to the left and the panel that fills the rest.
// Dragging it sets the left panel's width, kept between the left panel's
// minimum width and what leaves the rest RightMinimum wide. A parent made
// narrower takes the width from the left panel first, down to its minimum.
//
// RightMinimum is the bar's rule, not a minimum width of the right panel: a
// parent narrower than both minimums narrows the right panel, which would
// otherwise keep its width and reach past the parent's right edge.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    TSplitter(QWidget* AParent, QWidget* ALeftControl, int ARightMinimum);

    static constexpr int DefaultWidth = 3;

    // Sets the left control's width as a drag to that width would.
    void MoveTo(int ALeftWidth);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    QWidget* FLeft;
    int FRightMinimum;
    int FGrabOffset = -1; // where in the bar the mouse took hold; -1 when not dragging
};
