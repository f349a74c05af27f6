// The overlay never raises, and every name the overlay gives a value has
// that value in the result.
#include "config/ConnectionStringOverlay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    // The base connection string and the overlay, separated by the first NUL.
    const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    const qsizetype nul = bytes.indexOf('\0');
    const QString original = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString overlay = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));

    const QString result = ApplyConnectionStringOverlay(original, overlay);

    const QStringList items = SplitDelimited(result, u';');
    QStringList seen;
    for (const QString& item : SplitDelimited(overlay, u';')) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = item.left(equals);
        if (seen.contains(name, Qt::CaseInsensitive))
            continue; // a later mention takes the value of the first
        seen.append(name);
        const QString value = item.mid(equals + 1);
        if (value.isEmpty())
            continue;
        bool found = false;
        for (const QString& merged : items) {
            const qsizetype at = merged.indexOf(u'=');
            found = found || (at >= 0 && merged.left(at).compare(name, Qt::CaseInsensitive) == 0 &&
                              merged.mid(at + 1) == value);
        }
        if (!found)
            std::abort();
    }
    return 0;
}
