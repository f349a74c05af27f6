#include "DbAccessClasses.h"

#include "BxMSAccess.h"
#include "BxSQLDatabase.h"

void RegisterDbAccessClasses() {
    RegisterClass(TBxSQLDatabase::StaticClassInfo());
    RegisterClass(TBxMSQuery::StaticClassInfo());
}
