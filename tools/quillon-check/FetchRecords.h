#pragma once

#include "tools/quillon-check/CheckOptions.h"

#include "platform/errors/Exception.h"

#include <QString>

// The record text of the report AOptions names, fetched as the window's
// Execute fetches it: the site settings file is found from this program's
// folder, the connection string of "RMS" looked up in ConnectLib. Raises
// Exception for a segment type that names none, every error of the settings
// and of the database, and a fetch that outlasts AOptions.TimeoutSeconds
// (it is cancelled). Ctrl+C cancels the fetch and raises EFetchInterrupted.
QString FetchRecordText(const TFetchOptions& AOptions);

// The user stopped the fetch with Ctrl+C.
class EFetchInterrupted : public Exception {
public:
    using Exception::Exception;
};

// How the report is named in place of a file name: "Offense 2026-000101".
QString FetchedReportName(const TFetchOptions& AOptions);
