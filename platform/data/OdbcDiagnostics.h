#pragma once

#include "platform/data/OdbcHandle.h"

#include <QString>
#include <vector>

// One diagnostic record of an ODBC handle.
struct TOdbcDiagnostic {
    QString SqlState;
    int NativeError = 0;
    QString Message; // as the driver wrote it, prefixes included
};

std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT AHandleType, SQLHANDLE AHandle);

// AMessage without the bracketed names of the driver manager and the driver
// ("[unixODBC][FreeTDS][SQL Server]") in front of the server's own text.
QString StripDriverPrefixes(const QString& AMessage);

// The messages of the records, prefixes stripped, each once, one per line;
// a general text when there is none.
QString DiagnosticsMessage(const std::vector<TOdbcDiagnostic>& ADiagnostics);

// Raises EDatabaseError with the diagnostics of the handle.
[[noreturn]] void RaiseDiagnostics(SQLSMALLINT AHandleType, SQLHANDLE AHandle);
