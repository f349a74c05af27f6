#pragma once

#include "DatabaseErrors.h"
#include "SiteConnection.h"
#include "SiteServer.h"
#include "StatementLog.h"

// One stand-in server with the general fixture for the whole test program.
TSiteServer& GeneralSite();
