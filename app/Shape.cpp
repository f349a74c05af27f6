/*
 * Paints a length mark as a control whose colour and verdict text can change. Each setter returns
 * at once when the value is unchanged, so a repeated set costs no repaint and no accessibility
 * event.
 */
#include "app/Shape.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* AParent) : QWidget(AParent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void TShape::SetBrushColor(const QColor& AColor) {
    if (AColor == FBrushColor)
        return;
    FBrushColor = AColor;
    update();
}

void TShape::SetVerdictText(const QString& AText) {
    if (AText == toolTip())
        return;
    setToolTip(AText);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void PaintMark(QPainter& APainter, const QRect& ABounds, const QColor& AColor) {
    APainter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(ABounds.width(), ABounds.height());
    // The half-pixel offset and side - 1 keep the one-pixel outline inside Bounds. For a 20 by 12
    // box, side is 12 and the circle is 11 wide, starting 4.5 in and 0.5 down.
    const QRectF circle(ABounds.x() + (ABounds.width() - side) / 2.0 + 0.5,
                        ABounds.y() + (ABounds.height() - side) / 2.0 + 0.5, side - 1, side - 1);
    APainter.setPen(QPen(Qt::black, 1));
    APainter.setBrush(AColor);
    APainter.drawEllipse(circle);
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintMark(painter, rect(), FBrushColor);
}
