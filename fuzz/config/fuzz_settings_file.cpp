// Any bytes as the site settings file of a workstation installation: the
// settings component either reads it or raises one of its errors.
#include "config/BrixholtIni.h"
#include "platform/os/FakeOsServices.h"

#include <cstddef>
#include <cstdint>

namespace {

const QString SettingsFile = QStringLiteral("D:\\Apps\\Brixholt.Cfg\\Brixholt.ini");

TFakeOsServices& Machine() {
    static TFakeOsServices os;
    static TOsServicesOverride inForce(os);
    os.SetExecutable(QStringLiteral("D:\\Apps\\Brixholt.App\\Records\\Quillon.exe"));
    return os;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    // The fake remembers every question it was asked; a long run would
    // otherwise grow until it looks like a leak.
    Machine().ClearQueries();
    Machine().AddFile(SettingsFile,
                      QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
    try {
        TBrixholtIni settings(nullptr);
        (void)settings.LibPath();
        (void)settings.ConnectionString();
    } catch (const Exception&) {
        // A missing connection string is an answer, not a fault.
    }
    return 0;
}
