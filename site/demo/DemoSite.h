#pragma once

#include <QJsonObject>

// The demo site's data as a fixture of the site stand-in: ConnectLib rows for
// RMS and a few other programs, three dozen offenses, and record text for
// every segment type, fixed-width and delimited, a few records with a field
// of the wrong length. The same seed gives the same site.
QJsonObject MakeDemoSite(unsigned ASeed = 2026);
