#include "app/VerdictMarks.h"

#include "app/Graphics.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <array>

namespace {

// The shapes are drawn in a box of this side, scaled to the marks' size.
constexpr qreal DrawnSide = 12;
// Strokes thick enough to show their colour inside their dark outline.
constexpr qreal StrokeWidth = 2.8;

// A drawing of Lines as one closed outline around them.
QPainterPath Strokes(std::initializer_list<std::initializer_list<QPointF>> ALines) {
    QPainterPath lines;
    for (const auto& line : ALines) {
        lines.moveTo(*line.begin());
        for (auto point = line.begin() + 1; point != line.end(); ++point)
            lines.lineTo(*point);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(StrokeWidth);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    return stroker.createStroke(lines).simplified();
}

QPainterPath Shape(TRecordVerdict AVerdict) {
    switch (AVerdict) {
    case TRecordVerdict::Match:
        return Strokes({{{1.5, 6}, {4.5, 9}, {10.5, 3}}});
    case TRecordVerdict::Mismatch:
        return Strokes({{{2, 2}, {10, 10}}, {{10, 2}, {2, 10}}});
    case TRecordVerdict::Unknown:
        break;
    }
    QPainterPath dot;
    dot.addEllipse(QRectF(2.5, 2.5, 7, 7));
    return dot;
}

QIcon MakeMark(TRecordVerdict AVerdict) {
    QPixmap picture(VerdictMarkSize, VerdictMarkSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(VerdictMarkSize / DrawnSide, VerdictMarkSize / DrawnSide);
    painter.setPen(QPen(Qt::black, 0.7));
    painter.setBrush(VerdictColour(AVerdict));
    painter.drawPath(Shape(AVerdict));
    painter.end();
    // A selected row shows the mark as it is, not tinted by the selection.
    QIcon mark;
    mark.addPixmap(picture, QIcon::Normal);
    mark.addPixmap(picture, QIcon::Selected);
    return mark;
}

} // namespace

QColor VerdictColour(TRecordVerdict AVerdict) {
    switch (AVerdict) {
    case TRecordVerdict::Match:
        return clLime;
    case TRecordVerdict::Mismatch:
        return clRed;
    case TRecordVerdict::Unknown:
        break;
    }
    return clGray;
}

const QIcon& VerdictMark(TRecordVerdict AVerdict) {
    static const std::array<QIcon, 3> marks = {MakeMark(TRecordVerdict::Match),
                                               MakeMark(TRecordVerdict::Mismatch),
                                               MakeMark(TRecordVerdict::Unknown)};
    return marks[size_t(AVerdict)];
}
