/*
 * Keeps the fixed-width choice under one user-settings key, false until set, and gives either the
 * fixed list font or the window font for a choice.
 */
#include "app/RecordListFont.h"

#include "app/Graphics.h"
#include "app/UserSettings.h"

namespace {

const QString FixedWidthKey = QStringLiteral("RecordList/FixedWidthFont");

} // namespace

bool TRecordListFont::FixedWidth() const {
    return UserSettings().value(FixedWidthKey, false).toBool();
}

void TRecordListFont::SetFixedWidth(bool AFixedWidth) {
    UserSettings().setValue(FixedWidthKey, AFixedWidth);
}

QFont TRecordListFont::Font(bool AFixedWidth) {
    return AFixedWidth ? FixedListFont() : WindowFont();
}
