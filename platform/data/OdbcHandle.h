#pragma once

#include <sql.h>
#include <sqlext.h>

// Internal to the data library: the one header that brings in ODBC.

// The process's ODBC environment (ODBC 3 behaviour), made on first use.
SQLHENV OdbcEnvironment();

// An ODBC handle freed with its owner. Raises EDatabaseError when the driver
// manager cannot allocate it.
class TOdbcHandle {
public:
    TOdbcHandle(SQLSMALLINT AType, SQLHANDLE AParent);
    ~TOdbcHandle();
    TOdbcHandle(const TOdbcHandle&) = delete;
    TOdbcHandle& operator=(const TOdbcHandle&) = delete;

    SQLHANDLE Get() const { return FHandle; }
    SQLSMALLINT Type() const { return FType; }

private:
    SQLSMALLINT FType;
    SQLHANDLE FHandle = SQL_NULL_HANDLE;
};

inline bool Succeeded(SQLRETURN AResult) {
    return AResult == SQL_SUCCESS || AResult == SQL_SUCCESS_WITH_INFO;
}
