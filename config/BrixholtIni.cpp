/*
 * Reads the site's settings file into fields and offers them as stored properties guarded by two
 * switches. LoadSettings runs at construction and after loading: it refreshes the mobile flag and
 * picks the settings file unless one was named by hand. ReadSettings then fills every value unless
 * OverrideSettings holds, and throws when no connection string turns up outside design time.
 * Setting a switch back to False, or naming another file, reads again. Connection strings are
 * handed out with the overlay laid over the stored base.
 */
#include "config/BrixholtIni.h"

#include "config/Blanks.h"
#include "config/ConnectionStringOverlay.h"
#include "config/IniFile.h"
#include "config/IniFileException.h"
#include "config/LibPathExpansion.h"
#include "config/SettingsLocator.h"
#include "platform/os/OsServices.h"

namespace {

// The entries of the settings file, in the order they are read.
enum TSettingsEntry { seHelpPath, seLogPath, sePagingEnabled, seServerKey, seLibPath, seConnStr };

// ReadSettings indexes the returned values by TSettingsEntry, so this order must match the enum's.
const std::vector<TIniKey>& SettingsEntries() {
    static const std::vector<TIniKey> entries = {
        {QStringLiteral("Paths"), QStringLiteral("HelpPath")},
        {QStringLiteral("Paths"), QStringLiteral("LogPath")},
        {QStringLiteral("Paging"), QStringLiteral("Enabled")},
        {QStringLiteral("Server"), QStringLiteral("ServerKey")},
        {QStringLiteral("Paths"), QStringLiteral("LibPath")},
        {QStringLiteral("DataProvider"), QStringLiteral("ConnStr")},
    };
    return entries;
}

QString QuotedName(QString AName) {
    // Quote marks inside are doubled: it's.ini becomes 'it''s.ini'.
    return u'\'' + AName.replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

bool WhileOverrideSettings(const TPersistent& AObject) {
    // These serve only as storage conditions of TBrixholtIni properties, so the object is cast
    // without a check.
    return static_cast<const TBrixholtIni&>(AObject).OverrideSettings();
}

bool WhileOverrideIniFileName(const TPersistent& AObject) {
    return static_cast<const TBrixholtIni&>(AObject).OverrideIniFileName();
}

} // namespace

const TClassInfo& TBrixholtIni::StaticClassInfo() {
    using T = TBrixholtIni;
    // Restored in this order, so the switches hold before the values they guard.
    static const TClassInfo info{
        QStringLiteral("TBrixholtIni"),
        &TComponent::StaticClassInfo(),
        {
            BooleanProperty<T>(QStringLiteral("OverrideIniFileName"), &T::OverrideIniFileName,
                               &T::SetOverrideIniFileName),
            BooleanProperty<T>(QStringLiteral("OverrideSettings"), &T::OverrideSettings,
                               &T::SetOverrideSettings),
            BooleanProperty<T>(QStringLiteral("PagingEnabled"), &T::PagingEnabled,
                               &T::SetPagingEnabled)
                .StoredWhen(WhileOverrideSettings),
            BooleanProperty<T>(QStringLiteral("IsMobile"), &T::IsMobile, &T::SetIsMobile)
                .StoredWhen(WhileOverrideSettings),
            TextProperty<T>(QStringLiteral("BrixholtIni"), &T::BrixholtIni, &T::SetBrixholtIni)
                .StoredWhen(WhileOverrideIniFileName),
            // The base string is stored, not the overlaid one: the overlay is
            // stored too and laid over it again when read back, and an overlay
            // that removes items would otherwise lose them for good.
            TextProperty<T>(QStringLiteral("ConnectionString"), &T::BaseConnectionString,
                            &T::SetConnectionString)
                .StoredWhen(WhileOverrideSettings),
            TextProperty<T>(QStringLiteral("ConnectionStringOverlay"), &T::ConnectionStringOverlay,
                            &T::SetConnectionStringOverlay),
            TextProperty<T>(QStringLiteral("HelpFilePath"), &T::HelpFilePath, &T::SetHelpFilePath)
                .StoredWhen(WhileOverrideSettings),
            TextProperty<T>(QStringLiteral("LogFilePath"), &T::LogFilePath, &T::SetLogFilePath)
                .StoredWhen(WhileOverrideSettings),
            TextProperty<T>(QStringLiteral("ServerKey"), &T::ServerKey, &T::SetServerKey)
                .StoredWhen(WhileOverrideSettings),
            TextProperty<T>(QStringLiteral("LibPath"), &T::LibPath, nullptr),
            TextProperty<T>(QStringLiteral("LibPathUnexpanded"), &T::LibPathUnexpanded,
                            &T::SetLibPathUnexpanded)
                .StoredWhen(WhileOverrideSettings),
        },
        [](TComponent* AOwner) -> TComponent* { return new TBrixholtIni(AOwner); },
    };
    return info;
}

// A reader of stored descriptions puts the component into the loading state
// only after construction, so the settings are read here in any case and
// again from Loaded.
TBrixholtIni::TBrixholtIni(TComponent* AOwner) : TComponent(AOwner) {
    LoadSettings();
}

void TBrixholtIni::Loaded() {
    TComponent::Loaded();
    // Reads again now that stored switches and values are applied; with OverrideSettings restored
    // True, the restored values are kept.
    LoadSettings();
}

void TBrixholtIni::LoadSettings() {
    DetectMobile();
    // A settings file named by hand is kept; otherwise the locator's choice replaces it.
    if (!FOverrideIniFileName)
        FBrixholtIni = GetDefaultIniFileName();
    ReadSettings();
}

void TBrixholtIni::ReadSettings() {
    // With OverrideSettings set, every value stays as set by hand and the connection string check
    // is skipped.
    if (FOverrideSettings)
        return;
    // All six entries are read in one pass; an entry absent from the file comes back empty and
    // becomes the empty string below.
    const std::vector<std::optional<QString>> values =
        ReadIniValues(FBrixholtIni, SettingsEntries());
    const auto text = [&values](TSettingsEntry AEntry) {
        return values[AEntry].value_or(QString());
    };
    FHelpFilePath = text(seHelpPath);
    FLogFilePath = text(seLogPath);
    // Any nonzero integer turns paging on; a value ParseIniInteger rejects counts as 0, like a
    // missing one.
    FPagingEnabled = ParseIniInteger(text(sePagingEnabled)).value_or(0) != 0;
    FServerKey = text(seServerKey);
    FLibPathUnexpanded = text(seLibPath);
    FBaseConnectionString = text(seConnStr);
    // At design time a file without ConnStr is accepted with an empty string. Elsewhere the throw
    // leaves the values assigned above in place.
    if (FBaseConnectionString.isEmpty() && !IsDesigning())
        throw EIniFileException(QStringLiteral("Database connection information not found in ") +
                                ShownFileName(FBrixholtIni) +
                                QStringLiteral(" (DataProvider.ConnStr)"));
}

void TBrixholtIni::DetectMobile() {
    // Under OverrideSettings the hand-set IsMobile is kept; otherwise it follows the executable's
    // folder.
    if (!FOverrideSettings)
        FIsMobile = IsMobileFolder(GetExeFolder());
}

QString TBrixholtIni::GetDefaultIniFileName() const {
    // While designing, the search starts from the executable's folder; otherwise it starts from
    // the executable's name with its surrounding blanks removed.
    if (IsDesigning())
        return FindSettingsFile(GetExeFolder());
    return FindSettingsFile(TrimBlanks(GetExeName()).toString());
}

bool TBrixholtIni::IsDesigning() const {
    return ComponentState().testFlag(TComponentStateFlag::csDesigning);
}

void TBrixholtIni::RequireOverrideSettings(QLatin1StringView AProperty) const {
    if (!FOverrideSettings)
        throw Exception(
            QStringLiteral("Cannot set %1 when OverrideSettings is False").arg(AProperty));
}

void TBrixholtIni::SetOverrideIniFileName(bool AValue) {
    FOverrideIniFileName = AValue;
    DetectMobile();
    // Turning the switch on keeps the current file and values. Turning it off picks the default
    // file and reads it.
    if (!AValue) {
        FBrixholtIni = GetDefaultIniFileName();
        ReadSettings();
    }
}

void TBrixholtIni::SetOverrideSettings(bool AValue) {
    FOverrideSettings = AValue;
    // Turning the switch on keeps the current values as the starting point for hand edits. Turning
    // it off discards them by reading the file again.
    if (!AValue)
        ReadSettings();
}

void TBrixholtIni::SetBrixholtIni(const QString& AValue) {
    // Both checks come before anything changes, so a refused name leaves the current file and
    // values as they were.
    if (!FOverrideIniFileName)
        throw Exception(QStringLiteral("Cannot set BrixholtIni when OverrideIniFileName is False"));
    if (!OsServices().FileExists(AValue))
        throw EIniFileException(QStringLiteral("File not found: ") +
                                QuotedName(ShownFileName(AValue)));
    FBrixholtIni = AValue;
    // Under OverrideSettings this read does nothing, and only the name is recorded.
    ReadSettings();
}

QString TBrixholtIni::ConnectionString() const {
    // The string is computed on every call, so a changed overlay or base takes effect at the next
    // read.
    return ApplyConnectionStringOverlay(FBaseConnectionString, FConnectionStringOverlay);
}

void TBrixholtIni::SetConnectionString(const QString& AValue) {
    RequireOverrideSettings(QLatin1StringView("ConnectionString"));
    // Only the base is replaced; the overlay still applies when ConnectionString is read.
    FBaseConnectionString = AValue;
}

void TBrixholtIni::SetPagingEnabled(bool AValue) {
    RequireOverrideSettings(QLatin1StringView("PagingEnabled"));
    FPagingEnabled = AValue;
}

void TBrixholtIni::SetIsMobile(bool AValue) {
    RequireOverrideSettings(QLatin1StringView("IsMobile"));
    FIsMobile = AValue;
}

void TBrixholtIni::SetHelpFilePath(const QString& AValue) {
    RequireOverrideSettings(QLatin1StringView("HelpFilePath"));
    FHelpFilePath = AValue;
}

void TBrixholtIni::SetLogFilePath(const QString& AValue) {
    RequireOverrideSettings(QLatin1StringView("LogFilePath"));
    FLogFilePath = AValue;
}

void TBrixholtIni::SetServerKey(const QString& AValue) {
    RequireOverrideSettings(QLatin1StringView("ServerKey"));
    FServerKey = AValue;
}

void TBrixholtIni::SetLibPathUnexpanded(const QString& AValue) {
    RequireOverrideSettings(QLatin1StringView("LibPathUnexpanded"));
    FLibPathUnexpanded = AValue;
}

QString TBrixholtIni::LibPath() const {
    // The path is expanded on each read against the current settings file, so naming another file
    // changes the result without touching LibPathUnexpanded.
    return ExpandLibPath(FLibPathUnexpanded, FBrixholtIni);
}

QString TBrixholtIni::ApplyConnectionStringOverlay(const QString& AOriginal,
                                                   const QString& AOverlay) {
    // The leading :: reaches the free function; unqualified, the name would find this member and
    // the call would recurse.
    return ::ApplyConnectionStringOverlay(AOriginal, AOverlay);
}
