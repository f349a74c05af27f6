#pragma once

#include "DatabaseErrors.h"
#include "ProgramSite.h"
#include "SiteConnection.h"
#include "SiteServer.h"
#include "StatementLog.h"

// The stand-in with the general fixture, one for the whole test program.
inline TSiteServer& GeneralSite() {
    return ProgramSite(QStringLiteral("general.json"));
}
