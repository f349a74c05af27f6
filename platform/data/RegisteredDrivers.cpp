/*
 * Lists the names the ODBC driver manager reports, asking for the first entry and then each next
 * one until the call stops succeeding.
 */
#include "platform/data/RegisteredDrivers.h"

#include "platform/data/OdbcHandle.h"

QStringList RegisteredOdbcDrivers() {
    QStringList names;
    SQLWCHAR name[256];
    SQLSMALLINT nameLength = 0;
    SQLWCHAR attributes[1024];
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (Succeeded(SQLDriversW(OdbcEnvironment(), direction, name, 256, &nameLength, attributes,
                                 1024, &attributesLength))) {
        // The reported length is capped at 255 so that a longer reported length never reads past
        // the buffer's last name character.
        names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                        qMin<qsizetype>(nameLength, 255)));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}
