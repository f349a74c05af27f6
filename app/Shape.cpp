#include "app/Shape.h"

#include <QAccessible>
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

void TShape::SetVerdictText(const QString& Text) {
    if (Text == toolTip())
        return;
    setToolTip(Text);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void PaintMark(QPainter& Painter, const QRect& Bounds, const QColor& Color) {
    Painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(Bounds.width(), Bounds.height());
    const QRectF circle(Bounds.x() + (Bounds.width() - side) / 2.0 + 0.5,
                        Bounds.y() + (Bounds.height() - side) / 2.0 + 0.5, side - 1, side - 1);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Color);
    Painter.drawEllipse(circle);
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintMark(painter, rect(), FBrushColor);
}
