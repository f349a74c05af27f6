#pragma once

#include "CheckOptions.h"

#include <QString>

// The record text of the report AOptions names, fetched as the window's
// Execute fetches it: the site settings file is found from this program's
// folder, the connection string of "RMS" looked up in ConnectLib. Raises
// Exception for a segment type that names none, and every error of the
// settings and of the database.
QString FetchRecordText(const TFetchOptions& AOptions);

// How the report is named in place of a file name: "Offense 2026-000101".
QString FetchedReportName(const TFetchOptions& AOptions);
