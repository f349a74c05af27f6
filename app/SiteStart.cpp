/*
 * Opens the site's record retrieval. A settings file that was not found becomes an ini-file error,
 * with a new line listing each place looked at, as ShownFileName gives it, joined by commas.
 */
#include "app/SiteStart.h"

#include "retrieval/RecordRetrieval.h"

#include "config/IniFileException.h"
#include "config/SettingsLocator.h"

#include <QStringList>

std::unique_ptr<TRecordRetrieval> OpenSite() {
    try {
        return std::make_unique<TRecordRetrieval>();
    } catch (const ESettingsFileNotFound& notFound) {
        QStringList places;
        for (const QString& candidate : notFound.Candidates())
            places << ShownFileName(candidate);
        throw EIniFileException(notFound.Message() + QStringLiteral("\nLooked for it at: ") +
                                places.join(QStringLiteral(", ")));
    }
}
