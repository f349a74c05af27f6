#pragma once

#include <QString>

class TRecordRetrieval;

// What Help > About says: the program's version, the Qt it runs on, the ODBC
// driver manager and driver, and the site settings file in use. ARetrieval,
// when the window has a site and no fetch runs, tells the driver's version
// once its connection is open.
QString AboutText(const TRecordRetrieval* ARetrieval);
