#pragma once

#include "app/Panel.h"

#include <QLabel>
#include <QPoint>
#include <QString>

// The window's controls carry their own names as their objectName: the tests
// and the stored window description find them by it.
template <class T> T* Named(T* AControl, const char* AName) {
    AControl->setObjectName(QString::fromLatin1(AName));
    return AControl;
}

// A label that shows its caption as it is: a file name or a field name that
// looks like markup is still just text.
QLabel* PlainLabel(const QString& ACaption, QWidget* AParent);

// A named label in Parent at Pos, sized to its caption.
QLabel* MakeLabel(TPanel* AParent, const char* AName, const QString& ACaption, QPoint APos,
                  TAnchors AAnchors = DefaultAnchors);

// Sets a label's caption and fits the label to it, keeping its left edge.
void SetCaption(QLabel* ALabel, const QString& ACaption);
