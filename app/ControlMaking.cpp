/*
 * Helpers that make plain-text labels, name them, place them in a TPanel and refit them when their
 * caption changes.
 */
#include "app/ControlMaking.h"

QLabel* PlainLabel(const QString& ACaption, QWidget* AParent) {
    auto* label = new QLabel(AParent);
    label->setTextFormat(Qt::PlainText);
    label->setText(ACaption);
    return label;
}

QLabel* MakeLabel(TPanel* AParent, const char* AName, const QString& ACaption, QPoint APos,
                  TAnchors AAnchors) {
    auto* label = Named(PlainLabel(ACaption, AParent), AName);
    label->setMargin(0);
    label->setIndent(0);
    // The label is sized to its caption once here, so a later caption has to go through SetCaption
    // to refit it.
    AParent->Place(label, QRect(APos, label->sizeHint()), AAnchors);
    return label;
}

void SetCaption(QLabel* ALabel, const QString& ACaption) {
    ALabel->setText(ACaption);
    ALabel->resize(ALabel->sizeHint());
    // Only a TPanel parent is told the new bounds, so that its anchoring uses them; a label in any
    // other parent is only resized.
    if (auto* parent = qobject_cast<TPanel*>(ALabel->parentWidget()))
        parent->BoundsChanged(ALabel);
}
