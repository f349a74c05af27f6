#pragma once

#include "platform/components/Component.h"

#include <QString>

// The site settings shared by the suite's programs: found by the settings
// locator, read from the settings file, offered as properties. Two switches
// let a program take over: OverrideIniFileName to name another settings
// file, OverrideSettings to set every value by hand. ConnectionStringOverlay
// adjusts every connection string handed out without touching the file.
//
// The settings are read when the component is created (so it fails to exist
// without a settings file holding a connection string), again after a stored
// description has been applied (Loaded), when either switch is set False and
// when BrixholtIni is set; later changes to the file are not noticed.
class TBrixholtIni : public TComponent {
public:
    explicit TBrixholtIni(TComponent* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    bool OverrideIniFileName() const { return FOverrideIniFileName; }
    void SetOverrideIniFileName(bool AValue);
    bool OverrideSettings() const { return FOverrideSettings; }
    void SetOverrideSettings(bool AValue);

    // Writing a guarded value while OverrideSettings is False raises
    // Exception "Cannot set <property> when OverrideSettings is False".
    bool PagingEnabled() const { return FPagingEnabled; }
    void SetPagingEnabled(bool AValue);
    bool IsMobile() const { return FIsMobile; }
    void SetIsMobile(bool AValue);

    // The settings file in use. Settable only while OverrideIniFileName is
    // True, and only to an existing file, which is read at once.
    const QString& BrixholtIni() const { return FBrixholtIni; }
    void SetBrixholtIni(const QString& AValue);

    // The base connection string with the overlay applied; writing sets the
    // base connection string.
    QString ConnectionString() const;
    void SetConnectionString(const QString& AValue);
    const QString& BaseConnectionString() const { return FBaseConnectionString; }
    const QString& ConnectionStringOverlay() const { return FConnectionStringOverlay; }
    void SetConnectionStringOverlay(const QString& AValue) { FConnectionStringOverlay = AValue; }

    const QString& HelpFilePath() const { return FHelpFilePath; }
    void SetHelpFilePath(const QString& AValue);
    const QString& LogFilePath() const { return FLogFilePath; }
    void SetLogFilePath(const QString& AValue);
    const QString& ServerKey() const { return FServerKey; }
    void SetServerKey(const QString& AValue);

    // LibPathUnexpanded made absolute against the settings file.
    QString LibPath() const;
    const QString& LibPathUnexpanded() const { return FLibPathUnexpanded; }
    void SetLibPathUnexpanded(const QString& AValue);

    static QString ApplyConnectionStringOverlay(const QString& AOriginal, const QString& AOverlay);

    void Loaded() override;

private:
    void LoadSettings();
    void ReadSettings();
    void DetectMobile();
    QString GetDefaultIniFileName() const;
    bool IsDesigning() const;
    void RequireOverrideSettings(QLatin1StringView AProperty) const;

    bool FOverrideSettings = false;
    bool FOverrideIniFileName = false;
    bool FPagingEnabled = false;
    QString FLogFilePath;
    QString FHelpFilePath;
    QString FLibPathUnexpanded;
    QString FBrixholtIni;
    bool FIsMobile = false;
    QString FServerKey;
    QString FBaseConnectionString;
    QString FConnectionStringOverlay;
};
