#pragma once

#include "site/launcher/SiteConnection.h"
#include "site/launcher/SiteServer.h"
#include "site/launcher/StatementLog.h"
#include "tests/support/DatabaseErrors.h"
#include "tests/support/ProgramSite.h"

// The stand-in with the general fixture, one for the whole test program.
inline TSiteServer& GeneralSite() {
    return ProgramSite(QStringLiteral("general.json"));
}
