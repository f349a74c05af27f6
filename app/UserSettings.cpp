/*
 * Opens the user's per-user INI settings under a fixed organisation and application name.
 */
#include "app/UserSettings.h"

QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                     QStringLiteral("Quillon"));
}
