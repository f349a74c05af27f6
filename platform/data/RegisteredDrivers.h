#pragma once

#include <QStringList>

// The names of the ODBC drivers registered with the driver manager, as
// `odbcinst -q -d` lists them. A connection string may choose among these
// and nothing else: a file path would make the driver manager load and run
// whatever library it names.
QStringList RegisteredOdbcDrivers();
