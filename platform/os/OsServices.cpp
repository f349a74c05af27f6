/*
 * One pointer holds the services in force, first the POSIX ones; each override swaps it and puts
 * back the pointer it replaced when destroyed.
 */
#include "platform/os/OsServices.h"

#include "platform/os/PosixOsServices.h"

#include <QFileInfo>

namespace {

TOsServices*& Current() {
    static TPosixOsServices system;
    static TOsServices* current = &system;
    return current;
}

} // namespace

bool TOsServices::FileExists(const QString& APath) const {
    const QString native = NativePath(APath);
    return !native.isEmpty() && QFileInfo(native).isFile();
}

TOsServices& OsServices() {
    return *Current();
}

TOsServicesOverride::TOsServicesOverride(TOsServices& AServices) : FPrevious(Current()) {
    Current() = &AServices;
}

TOsServicesOverride::~TOsServicesOverride() {
    Current() = FPrevious;
}
