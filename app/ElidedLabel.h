#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as fits, taking a longer
// text's middle out: a long file name keeps the start of its folder and its
// own name. It never asks for more width than it is given.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The text as drawn at the label's present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};
