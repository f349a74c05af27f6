#include "Shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TShape::SetBrushColor(const QColor& Color) {
    if (Color == FBrushColor)
        return;
    FBrushColor = Color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const QRectF circle((width() - side) / 2.0 + 0.5, (height() - side) / 2.0 + 0.5, side - 1,
                        side - 1);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(FBrushColor);
    painter.drawEllipse(circle);
}
