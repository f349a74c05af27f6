#include "app/ControlMaking.h"

QLabel* PlainLabel(const QString& Caption, QWidget* Parent) {
    auto* label = new QLabel(Parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(Caption);
    return label;
}

QLabel* MakeLabel(TPanel* Parent, const char* Name, const QString& Caption, QPoint Pos,
                  TAnchors Anchors) {
    auto* label = Named(PlainLabel(Caption, Parent), Name);
    label->setMargin(0);
    label->setIndent(0);
    Parent->Place(label, QRect(Pos, label->sizeHint()), Anchors);
    return label;
}

void SetCaption(QLabel* Label, const QString& Caption) {
    Label->setText(Caption);
    Label->resize(Label->sizeHint());
    if (auto* parent = qobject_cast<TPanel*>(Label->parentWidget()))
        parent->BoundsChanged(Label);
}
