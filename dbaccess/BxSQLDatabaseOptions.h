#pragma once

#include "platform/data/MSConnection.h"

// The options of the suite's connection: no lock time-out is sent, and a
// connection stored as connected waits until it is used. Its stored
// "Provider" is read in two forms, the enumeration's identifier (prSQL) or
// a provider's text ("SQLOLEDB.1", which also sets the provider's version),
// and written back in the form it was read in.
class TBxSQLDatabaseOptions : public TMSConnectionOptions {
public:
    enum class TProviderValueType { None, Identifier, Text };

    // AOwner is the TBxSQLDatabase being built; it is still a bare
    // connection while its options are made.
    explicit TBxSQLDatabaseOptions(TMSConnection* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void DefineProperties(TFiler& AFiler) override;

    // The form of the stored Provider last read, and what it said.
    TProviderValueType LoadedProviderValueType() const { return FLoadedProviderValueType; }
    const QString& LoadedProviderText() const { return FLoadedProviderText; }

    // Provider, compact version and native client version from a provider's
    // text, compared without regard to letter case; any other text means
    // prAuto. A native client version of 2005 survives texts that name no
    // version of their own.
    void SetProviderFromText(const QString& AText);

private:
    void ReadProvider(const TStoredValue& AValue);
    TStoredValue WriteProvider() const;
    bool ProviderStored() const;

    TProviderValueType FLoadedProviderValueType = TProviderValueType::None;
    QString FLoadedProviderText;
};
