/*
 * Makes the process's one ODBC environment on first use and wraps single ODBC handles that are
 * freed with their owner. OdbcEnvironment keeps a function-local static TEnvironment set to ODBC 3
 * behaviour, and TOdbcHandle allocates from a parent handle such as it.
 */
#include "platform/data/OdbcHandle.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/OdbcDiagnostics.h"

namespace {

class TEnvironment {
public:
    TEnvironment() {
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FHandle)))
            throw EDatabaseError(QStringLiteral("The ODBC driver manager cannot be started"));
        SQLSetEnvAttr(FHandle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                      0);
    }
    ~TEnvironment() { SQLFreeHandle(SQL_HANDLE_ENV, FHandle); }
    SQLHENV Get() const { return FHandle; }

private:
    SQLHENV FHandle = SQL_NULL_HENV;
};

} // namespace

SQLHENV OdbcEnvironment() {
    static const TEnvironment environment;
    return environment.Get();
}

TOdbcHandle::TOdbcHandle(SQLSMALLINT AType, SQLHANDLE AParent) : FType(AType) {
    const SQLRETURN result = SQLAllocHandle(AType, AParent, &FHandle);
    if (!Succeeded(result)) {
        // A failed allocation leaves its diagnostics on the parent: the connection for a
        // statement, otherwise the environment.
        const SQLSMALLINT parentType = AType == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
        throw EDatabaseError(DiagnosticsMessage(ReadDiagnostics(parentType, AParent)));
    }
}

TOdbcHandle::~TOdbcHandle() {
    if (FHandle != SQL_NULL_HANDLE)
        SQLFreeHandle(FType, FHandle);
}
