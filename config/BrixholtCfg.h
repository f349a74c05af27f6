#pragma once

// The site configuration: where the settings file is, what it holds, and the
// overlay laid over connection strings.
#include "BrixholtIni.h"
#include "ConnectionStringOverlay.h"
#include "IniFileException.h"
#include "SettingsLocator.h"
