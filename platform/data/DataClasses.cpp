/*
 * Registers the connection, query and stored procedure classes so that stored descriptions can
 * create them by class name.
 */
#include "platform/data/DataClasses.h"

#include "platform/data/MSConnection.h"
#include "platform/data/MSQuery.h"
#include "platform/data/MSStoredProc.h"

void RegisterDataClasses() {
    RegisterClass(TMSConnection::StaticClassInfo());
    RegisterClass(TMSQuery::StaticClassInfo());
    RegisterClass(TMSStoredProc::StaticClassInfo());
}
