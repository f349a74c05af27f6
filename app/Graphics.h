#pragma once

#include <QColor>
#include <QFont>

// The colours and fonts the window is drawn with.

inline const QColor clLime(0, 255, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clGray(128, 128, 128);
// The desktop's colour of button faces, which is also the window's background.
QColor clBtnFace();

// Makes the window's typeface available. Debian's Tahoma sits in Wine's font
// folder, which fontconfig does not index, so it is registered from there when
// present; without it the desktop's sans font stands in. Call once, after the
// application object exists and before the first window is built.
void LoadWindowFonts();

// The desktop's style, with check boxes as compact as the layout allows for:
// a 13-pixel box and 4 pixels before the caption.
void InstallWindowStyle();

// Tahoma at an 11-pixel character height (8 pt at 96 dpi): the window's font,
// inherited by every control that does not name its own.
QFont WindowFont();
// The "No Data Found" warning: the window's face at 15 pixels (11 pt), bold.
QFont WarningFont();
// The segment title: Times New Roman at 16 pixels (12 pt), bold, or the
// nearest serif face.
QFont TitleFont();
// The field values: a fixed-pitch face at 10 pt, where the "Terminal" font
// they were laid out for is not to be had.
QFont TerminalFont();
// The record list's fixed-pitch font, when the user chooses one: the field
// values' face, a pixel smaller, so that a line keeps to the list's rows.
QFont FixedListFont();
