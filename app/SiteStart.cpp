#include "SiteStart.h"

#include "RecordRetrieval.h"

#include "IniFileException.h"
#include "platform/os/OsServices.h"

#include <QFileInfo>
#include <QStringList>

std::unique_ptr<TRecordRetrieval> OpenSite() {
    try {
        return std::make_unique<TRecordRetrieval>();
    } catch (const ESettingsFileNotFound& notFound) {
        QStringList places;
        for (const QString& candidate : notFound.Candidates()) {
            const QString native = OsServices().NativePath(candidate);
            places << (native.isEmpty() ? candidate : QFileInfo(native).absoluteFilePath());
        }
        throw EIniFileException(notFound.Message() + QStringLiteral("\nLooked for it at: ") +
                                places.join(QStringLiteral(", ")));
    }
}
