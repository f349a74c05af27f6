#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// Draws a length mark: a circle as wide as the smaller side of Bounds, centred
// in it, filled with Color and outlined thinly in black.
void PaintMark(QPainter& Painter, const QRect& Bounds, const QColor& Color);

// A length mark of the breakout (see PaintMark) as a control of its own.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* Parent);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& Color);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FBrushColor = Qt::white;
};
