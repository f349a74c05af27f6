#pragma once

#include <QFont>

// The font of the record list. It starts as the window's own; the user may
// choose a fixed-pitch one instead, in which a column of the records stands at
// the same place in every row. The choice is kept between runs in the user's
// own settings (UserSettings).
class TRecordListFont {
public:
    // The user's choice; false until one is made.
    bool FixedWidth() const;
    void SetFixedWidth(bool AFixedWidth);

    // The font the list shows its records in for a choice.
    static QFont Font(bool AFixedWidth);
};
