#pragma once

#include <QString>

class TRecordRetrieval;

// What Help > About says: the program's version, the Qt it runs on, the ODBC
// driver manager and driver, and the site settings file in use. ARetrieval,
// the window's (null when it opens files only), tells the driver's version
// once its connection is open, when AIdle says that no fetch uses it.
QString AboutText(const TRecordRetrieval* ARetrieval, bool AIdle);
