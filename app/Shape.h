#pragma once

#include <QColor>
#include <QWidget>

// A filled circle with a thin black outline: the length marks of the
// breakout. The circle is as wide as the smaller side of the control and
// centred in it.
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
