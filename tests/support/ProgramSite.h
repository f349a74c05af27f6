#pragma once

#include "site/launcher/SiteServer.h"

#include <QString>

// The stand-in with the fixture AFixture, one for the whole test program:
// started when a test first asks for it, stopped when the tests are over.
// Starting one takes longer than most tests. A test that needs a server of
// its own (to stop it, or to start it with other options) makes a
// TSiteServer itself.
TSiteServer& ProgramSite(const QString& AFixture);
