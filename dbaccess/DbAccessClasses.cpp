/*
 * Registers the class information of the suite's connection and query.
 */
#include "dbaccess/DbAccessClasses.h"

#include "dbaccess/BxMSAccess.h"
#include "dbaccess/BxSQLDatabase.h"

void RegisterDbAccessClasses() {
    RegisterClass(TBxSQLDatabase::StaticClassInfo());
    RegisterClass(TBxMSQuery::StaticClassInfo());
}
