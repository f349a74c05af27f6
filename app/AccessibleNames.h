#pragma once

#include <QStringView>

class QWidget;
class TShape;

// What a screen reader calls the window's controls. A control's objectName
// is its name in the program; its accessible name is what the user hears.
// Buttons, check boxes and menu items are called by their captions, labels by
// the text they show: a label whose text is a value (a length, a count) is
// described by what it shows, and a caption that names an input is that
// input's label.
void NameControlsForAccessibility(QWidget* AWindow);

// The same for a field row of the breakout: the row and its value are called
// by the field's name, its mark is the length of that field.
void NameFieldRowForAccessibility(QWidget* ARow, QWidget* AValue, TShape* AMark,
                                  QStringView AFieldName);
