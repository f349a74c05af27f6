#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// Draws a length mark: a circle as wide as the smaller side of Bounds, centred
// in it, filled with Color and outlined thinly in black.
void PaintMark(QPainter& APainter, const QRect& ABounds, const QColor& AColor);

// A length mark of the breakout (see PaintMark) as a control of its own. Its
// colour tells the verdict at a glance; its verdict text tells it in words,
// as its tooltip and to a screen reader.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* AParent);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& AColor);

    QString VerdictText() const { return toolTip(); }
    void SetVerdictText(const QString& AText);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QColor FBrushColor = Qt::white;
};
