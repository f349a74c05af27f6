#pragma once

#include "platform/data/MSConnection.h"
#include "site/launcher/SiteServer.h"

#include <memory>

// An unconnected connection to ASite's database ADatabase that sends no lock
// time-out.
std::unique_ptr<TMSConnection> SiteConnection(TSiteServer& ASite,
                                              const QString& ADatabase = QStringLiteral("RMS"));
