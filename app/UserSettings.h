#pragma once

#include <QSettings>

// The user's own settings, kept between runs ($XDG_CONFIG_HOME/Quillon/Quillon.ini):
// what the window remembers of the user, as opposed to the site's settings file.
QSettings UserSettings();
