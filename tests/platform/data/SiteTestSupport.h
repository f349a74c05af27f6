#pragma once

#include "DatabaseErrors.h"
#include "SiteServer.h"
#include "StatementLog.h"
#include "platform/data/MSConnection.h"

#include <memory>

// One stand-in server with the general fixture for the whole test program.
TSiteServer& GeneralSite();

// An unconnected connection to ASite's database ADatabase that sends no lock
// time-out.
std::unique_ptr<TMSConnection> SiteConnection(TSiteServer& ASite,
                                              const QString& ADatabase = QStringLiteral("RMS"));
