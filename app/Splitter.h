#pragma once

#include <QWidget>

// A bar between a panel docked to the left and the panel that fills the rest.
// Dragging it sets the left panel's width, kept between the left panel's
// minimum width and what leaves the right panel its own minimum.
class TSplitter : public QWidget {
    Q_OBJECT
public:
    TSplitter(QWidget* Parent, QWidget* LeftControl, QWidget* RightControl);

    static constexpr int DefaultWidth = 3;

    // Sets the left control's width as a drag to that width would.
    void MoveTo(int LeftWidth);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QWidget* FLeft;
    QWidget* FRight;
    int FGrabOffset = -1; // where in the bar the mouse took hold; -1 when not dragging
};
