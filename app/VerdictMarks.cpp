#include "VerdictMarks.h"

#include "Graphics.h"
#include "Shape.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

QIcon MakeMark(const QColor& Colour) {
    QPixmap picture(VerdictMarkSize, VerdictMarkSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    PaintMark(painter, picture.rect(), Colour);
    painter.end();
    // A selected row shows the mark as it is, not tinted by the selection.
    QIcon mark;
    mark.addPixmap(picture, QIcon::Normal);
    mark.addPixmap(picture, QIcon::Selected);
    return mark;
}

} // namespace

QColor VerdictColour(TRecordVerdict Verdict) {
    switch (Verdict) {
    case TRecordVerdict::Match:
        return clLime;
    case TRecordVerdict::Mismatch:
        return clRed;
    case TRecordVerdict::Unknown:
        break;
    }
    return clGray;
}

const QIcon& VerdictMark(TRecordVerdict Verdict) {
    static const std::array<QIcon, 3> marks = {MakeMark(VerdictColour(TRecordVerdict::Match)),
                                               MakeMark(VerdictColour(TRecordVerdict::Mismatch)),
                                               MakeMark(VerdictColour(TRecordVerdict::Unknown))};
    return marks[size_t(Verdict)];
}
