/*
 * Implements the options of the suite's connection: no lock time-out, no design connection kept
 * open, and the two stored forms of Provider. DefineProperties routes Provider through
 * ReadProvider and WriteProvider, so the published property is never stored by itself.
 * ReadProvider records which form it read and the raw text. WriteProvider and ProviderStored use
 * that record to write the same form back and to decide whether to store it. A provider text is
 * mapped through a fixed table to a provider, a compact version and a native client version.
 */
#include "dbaccess/BxSQLDatabaseOptions.h"

#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/EnumProperty.h"

#include <optional>

namespace {

// A provider text and what it sets; no native client version: the one held
// stays when it is nc2005, else it becomes ncAuto.
struct TProviderTextRow {
    QString Text;
    TOLEDBProvider Provider;
    TCompactVersion Compact;
    std::optional<TNativeClientVersion> NativeClient;
};

const std::vector<TProviderTextRow>& ProviderTexts() {
    using P = TOLEDBProvider;
    using C = TCompactVersion;
    using N = TNativeClientVersion;
    // Searched case-insensitively by SetProviderFromText; a text that is not listed gives prAuto
    // and cvAuto.
    static const std::vector<TProviderTextRow> rows{
        {QStringLiteral("SQLOLEDB.1"), P::prSQL, C::cvAuto, {}},
        {QStringLiteral("SQLNCLI.1"), P::prNativeClient, C::cvAuto, {}},
        {QStringLiteral("SQLNCLI10.1"), P::prNativeClient, C::cvAuto, N::nc2008},
        {QStringLiteral("SQLNCLI11.1"), P::prNativeClient, C::cvAuto, N::nc2012},
        {QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.0"), P::prCompact, C::cv30, {}},
        {QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.5"), P::prCompact, C::cv35, {}},
        {QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.4.0"), P::prCompact, C::cv40, {}},
    };
    return rows;
}

TOLEDBProvider ProviderOfIdentifier(const QString& AName) {
    // An identifier's position in ProviderNames becomes the enumeration value, so the names must
    // follow the enumeration's order.
    const QStringList& names = TMSConnectionOptions::ProviderNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(AName, Qt::CaseInsensitive) == 0)
            return TOLEDBProvider(i);
    // An unknown identifier raises, listing every valid name.
    throw Exception(QStringLiteral("Invalid property value: Provider = %1 is none of %2")
                        .arg(AName, names.join(QStringLiteral(", "))));
}

} // namespace

TBxSQLDatabaseOptions::TBxSQLDatabaseOptions(TMSConnection* AOwner) : TMSConnectionOptions(AOwner) {
    // Both values match the defaults declared in StaticClassInfo.
    SetKeepDesignConnected(false);
    SetDefaultLockTimeout(-1);
}

const TClassInfo& TBxSQLDatabaseOptions::StaticClassInfo() {
    using T = TBxSQLDatabaseOptions;
    static const TClassInfo info{
        QStringLiteral("TBxSQLDatabaseOptions"),
        &TMSConnectionOptions::StaticClassInfo(),
        {
            // Still a property by its name; stored by DefineProperties only.
            EnumProperty<T>(QStringLiteral("Provider"), &T::Provider, &T::SetProvider,
                            TMSConnectionOptions::ProviderNames(), TOLEDBProvider::prAuto)
                .NeverStored(),
            IntegerProperty<T>(QStringLiteral("DefaultLockTimeout"), &T::DefaultLockTimeout,
                               &T::SetDefaultLockTimeout, -1),
            BooleanProperty<T>(QStringLiteral("KeepDesignConnected"), &T::KeepDesignConnected,
                               &T::SetKeepDesignConnected, false),
        },
        {},
    };
    return info;
}

void TBxSQLDatabaseOptions::DefineProperties(TFiler& AFiler) {
    // The base's stored properties come first, then Provider with its own reader, writer and
    // stored flag.
    TMSConnectionOptions::DefineProperties(AFiler);
    AFiler.DefineProperty(
        QStringLiteral("Provider"), [this](const TStoredValue& AValue) { ReadProvider(AValue); },
        [this] { return WriteProvider(); }, ProviderStored());
}

void TBxSQLDatabaseOptions::SetProviderFromText(const QString& AText) {
    // With nc2005 held, "SQLNCLI.1" keeps nc2005; with nc2008 held it gives ncAuto; "SQLNCLI11.1"
    // sets nc2012 either way.
    const TNativeClientVersion kept = NativeClientVersion() == TNativeClientVersion::nc2005
                                          ? TNativeClientVersion::nc2005
                                          : TNativeClientVersion::ncAuto;
    // What an unknown text gives: prAuto, cvAuto and the kept version.
    TProviderTextRow found{AText, TOLEDBProvider::prAuto, TCompactVersion::cvAuto, {}};
    // The loop never breaks, so the last matching row would win; the listed texts all differ.
    for (const TProviderTextRow& row : ProviderTexts())
        if (row.Text.compare(AText, Qt::CaseInsensitive) == 0)
            found = row;
    SetProvider(found.Provider);
    SetCompactVersion(found.Compact);
    SetNativeClientVersion(found.NativeClient.value_or(kept));
}

void TBxSQLDatabaseOptions::ReadProvider(const TStoredValue& AValue) {
    // The raw name is kept so that ProviderStored can compare it later.
    FLoadedProviderText = AValue.Name();
    switch (AValue.Kind()) {
    case TStoredValue::TKind::Identifier:
        FLoadedProviderValueType = TProviderValueType::Identifier;
        // An identifier sets only the provider; the compact and native client versions stay as
        // they were.
        SetProvider(ProviderOfIdentifier(AValue.Name()));
        break;
    case TStoredValue::TKind::Text:
        FLoadedProviderValueType = TProviderValueType::Text;
        SetProviderFromText(AValue.Name());
        break;
    // Every other kind of stored value raises.
    default:
        throw Exception(
            QStringLiteral("Invalid property value: Provider is an identifier or a text"));
    }
}

TStoredValue TBxSQLDatabaseOptions::WriteProvider() const {
    // The text is composed again from the current settings, so a changed provider writes its own
    // text, not the one read.
    if (FLoadedProviderValueType == TProviderValueType::Text)
        return TStoredValue::Text(
            ProviderText(Provider(), CompactVersion(), NativeClientVersion()));
    // Used also when nothing was read; value() gives an empty name for a position out of range.
    return TStoredValue::Identifier(TMSConnectionOptions::ProviderNames().value(int(Provider())));
}

bool TBxSQLDatabaseOptions::ProviderStored() const {
    // A text that was read is stored again while the settings still compose exactly that text;
    // this test comes before the prAuto test below.
    if (FLoadedProviderValueType == TProviderValueType::Text &&
        ProviderText(Provider(), CompactVersion(), NativeClientVersion()) == FLoadedProviderText)
        return true;
    // Otherwise only a provider other than prAuto is stored.
    return Provider() != TOLEDBProvider::prAuto;
}
