#pragma once

#include "site/launcher/SiteServer.h"

#include <QTemporaryDir>

// Makes ADir the working folder of a workstation whose settings file
// (Brixholt.Cfg/Brixholt.ini below it) names ASite, so that a window created
// afterwards finds its database there. Throws std::runtime_error when the
// file cannot be written.
void UseSiteFromWorkingFolder(const QTemporaryDir& ADir, const TSiteServer& ASite);
