#pragma once

#include "platform/components/Component.h"
#include "platform/data/ConnectionSettings.h"
#include "platform/data/OdbcSession.h"
#include "platform/data/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TMSConnection;
class TCustomMSDataSet;

// The options of a connection. Provider, its versions, Encrypt,
// ApplicationName and WorkstationID are connection settings: a new
// connection string resets them. DefaultLockTimeout and KeepDesignConnected
// are not.
class TMSConnectionOptions : public TPersistent {
public:
    explicit TMSConnectionOptions(TMSConnection* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The identifiers of the providers as stored descriptions name them, in
    // the order of TOLEDBProvider.
    static const QStringList& ProviderNames();

    TOLEDBProvider Provider() const;
    void SetProvider(TOLEDBProvider AValue);
    TCompactVersion CompactVersion() const;
    void SetCompactVersion(TCompactVersion AValue);
    TNativeClientVersion NativeClientVersion() const;
    void SetNativeClientVersion(TNativeClientVersion AValue);
    bool Encrypt() const;
    void SetEncrypt(bool AValue);
    QString ApplicationName() const;
    void SetApplicationName(const QString& AValue);
    QString WorkstationID() const;
    void SetWorkstationID(const QString& AValue);

    // Milliseconds; a positive n sends "SET LOCK_TIMEOUT n" after each
    // connect, 0 or less sends nothing (statements wait for locks without
    // limit).
    int DefaultLockTimeout() const { return FDefaultLockTimeout; }
    void SetDefaultLockTimeout(int AValue) { FDefaultLockTimeout = AValue; }
    // False: a connection stored as connected is not opened when a stored
    // description is restored in a running program, nor are its datasets
    // stored as open; it opens when first used.
    bool KeepDesignConnected() const { return FKeepDesignConnected; }
    void SetKeepDesignConnected(bool AValue) { FKeepDesignConnected = AValue; }

    // Copies every option of ASource.
    virtual void Assign(const TMSConnectionOptions& ASource);

protected:
    TMSConnection& Owner() const { return *FOwner; }

private:
    TMSConnection* FOwner;
    int FDefaultLockTimeout = 2000;
    bool FKeepDesignConnected = true;
};

// A connection to SQL Server, set up by an OLE DB connection string or by its
// properties, over one ODBC database session. It never shows a login prompt.
class TMSConnection : public TComponent {
public:
    using TOptionsFactory = std::function<std::unique_ptr<TMSConnectionOptions>(TMSConnection&)>;

    explicit TMSConnection(TComponent* AOwner);
    ~TMSConnection() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The OLE DB connection string: the text last set while no setting has
    // changed since, otherwise one composed of the settings. Setting a text
    // other than the current one resets every connection setting to its
    // default, then applies those the text names; a malformed text raises
    // EDatabaseError and changes nothing. A change of settings closes an open
    // connection.
    QString ConnectString() const;
    void SetConnectString(const QString& AValue);

    QString Server() const { return FSettings.Server; }
    void SetServer(const QString& AValue);
    QString Database() const { return FSettings.Database; }
    void SetDatabase(const QString& AValue);
    TMSAuthentication Authentication() const { return FSettings.Authentication; }
    void SetAuthentication(TMSAuthentication AValue);
    QString Username() const { return FSettings.Username; }
    void SetUsername(const QString& AValue);
    QString Password() const { return FSettings.Password; }
    void SetPassword(const QString& AValue);
    // Seconds to wait for the server to accept a login.
    int ConnectionTimeout() const { return FSettings.ConnectionTimeout; }
    void SetConnectionTimeout(int AValue);
    // Kept for stored descriptions; no prompt is ever shown.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool AValue) { FLoginPrompt = AValue; }

    TMSConnectionOptions* Options() const { return FOptions.get(); }
    // Copies AOptions into this connection's own options object.
    void SetOptions(TMSConnectionOptions* AOptions);

    bool Connected() const { return FSession.Connected(); }
    // Changes with every connect; see TOdbcSession::SessionNumber.
    quint64 SessionNumber() const { return FSession.SessionNumber(); }
    void SetConnected(bool AValue);
    void Connect();
    void Disconnect();
    // From any thread: stops the statement running on this connection and
    // refuses further ones (EOperationCancelled) until AllowStatements.
    void Cancel() { FSession.Cancel(); }
    void AllowStatements() { FSession.AllowStatements(); }
    // The server and database of the open connection.
    TOdbcServerInfo ServerInfo() const { return FSession.ServerInfo(); }
    // The ODBC connection string the settings give, with the password shown
    // as MaskedPassword.
    QString MaskedOdbcConnectString() const;

    // A new query on this connection, owned by AOwner (the caller frees it
    // when AOwner is null).
    virtual TCustomMSDataSet* CreateDataSet(TComponent* AOwner);

    // Runs AText, connecting first; its ":Name" parameters take AParams in
    // order, further parameters are null. Raises EDatabaseError on a server
    // error.
    void ExecSQL(const QString& AText, const std::vector<Variant>& AParams = {});

    void Loaded() override;

protected:
    TMSConnection(TComponent* AOwner, const TOptionsFactory& AOptions);

    // Opens the database session with the current settings and applies the
    // lock time-out. Runs whenever the connection opens, explicitly or for a
    // dataset; derived classes refresh their settings here first.
    virtual void DoConnect();
    virtual void DoDisconnect();

private:
    friend class TMSConnectionOptions;
    friend class TCustomMSDataSet;

    void ChangeSettings(const std::function<void(TConnectionSettings&)>& AChange);
    TOdbcSession& Session() { return FSession; }
    void RegisterClient(TCustomMSDataSet* ADataSet);
    void UnregisterClient(TCustomMSDataSet* ADataSet);

    TConnectionSettings FSettings;
    std::optional<QString> FConnectStringText; // as set, while the settings are its own
    bool FLoginPrompt = true;
    std::unique_ptr<TMSConnectionOptions> FOptions;
    TOdbcSession FSession;
    bool FStreamedConnected = false;
    std::vector<TCustomMSDataSet*> FClients;
};
