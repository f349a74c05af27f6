/*
 * Wraps one ODBC session as a SQL Server connection whose settings come from an OLE DB connection
 * string or from separate properties. Every setter, including those on the options object, goes
 * through ChangeSettings, which drops the stored connection-string text and disconnects only when
 * a setting really changes. Disconnecting first closes every registered dataset, so clients never
 * keep rows from a session that has ended. Connecting builds the ODBC string with the
 * server-certificate check applied. A failed login is explained from the certificate or Kerberos
 * state when possible, and the default lock time-out is sent once the session is open.
 */
#include "platform/data/MSConnection.h"

#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/EnumProperty.h"
#include "platform/data/KerberosDiagnosis.h"
#include "platform/data/MSDataSet.h"
#include "platform/data/MSParams.h"
#include "platform/data/MSQuery.h"
#include "platform/data/ServerCertificateCheck.h"
#include "platform/data/SqlScanner.h"

#include <algorithm>

// --- TMSConnectionOptions ---

const QStringList& TMSConnectionOptions::ProviderNames() {
    // A stored name is turned into a provider by its position in this list, so the entries must
    // stay in the enum's order.
    static const QStringList names{QStringLiteral("prAuto"), QStringLiteral("prSQL"),
                                   QStringLiteral("prNativeClient"), QStringLiteral("prCompact")};
    return names;
}

const TClassInfo& TMSConnectionOptions::StaticClassInfo() {
    using T = TMSConnectionOptions;
    static const TClassInfo info{
        QStringLiteral("TMSConnectionOptions"),
        &TPersistent::StaticClassInfo(),
        {
            EnumProperty<T>(QStringLiteral("Provider"), &T::Provider, &T::SetProvider,
                            ProviderNames(), TOLEDBProvider::prAuto),
            EnumProperty<T>(QStringLiteral("CompactVersion"), &T::CompactVersion,
                            &T::SetCompactVersion,
                            {QStringLiteral("cvAuto"), QStringLiteral("cv30"),
                             QStringLiteral("cv35"), QStringLiteral("cv40")},
                            TCompactVersion::cvAuto),
            EnumProperty<T>(QStringLiteral("NativeClientVersion"), &T::NativeClientVersion,
                            &T::SetNativeClientVersion,
                            {QStringLiteral("ncAuto"), QStringLiteral("nc2005"),
                             QStringLiteral("nc2008"), QStringLiteral("nc2012")},
                            TNativeClientVersion::ncAuto),
            IntegerProperty<T>(QStringLiteral("DefaultLockTimeout"), &T::DefaultLockTimeout,
                               &T::SetDefaultLockTimeout, 2000),
            BooleanProperty<T>(QStringLiteral("KeepDesignConnected"), &T::KeepDesignConnected,
                               &T::SetKeepDesignConnected, true),
            BooleanProperty<T>(QStringLiteral("Encrypt"), &T::Encrypt, &T::SetEncrypt),
            TextProperty<T>(QStringLiteral("ApplicationName"), &T::ApplicationName,
                            &T::SetApplicationName),
            TextProperty<T>(QStringLiteral("WorkstationID"), &T::WorkstationID,
                            &T::SetWorkstationID),
        },
        {},
    };
    return info;
}

// The options object keeps no connection settings of its own; it reads and writes its owner's
// FSettings, and the owner must outlive it.
TMSConnectionOptions::TMSConnectionOptions(TMSConnection* AOwner) : FOwner(AOwner) {}

TOLEDBProvider TMSConnectionOptions::Provider() const {
    return FOwner->FSettings.Provider;
}
void TMSConnectionOptions::SetProvider(TOLEDBProvider AValue) {
    // Going through ChangeSettings means that setting the current value does nothing, while a real
    // change disconnects and drops any stored connection-string text.
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.Provider = AValue; });
}
TCompactVersion TMSConnectionOptions::CompactVersion() const {
    return FOwner->FSettings.CompactVersion;
}
void TMSConnectionOptions::SetCompactVersion(TCompactVersion AValue) {
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.CompactVersion = AValue; });
}
TNativeClientVersion TMSConnectionOptions::NativeClientVersion() const {
    return FOwner->FSettings.NativeClientVersion;
}
void TMSConnectionOptions::SetNativeClientVersion(TNativeClientVersion AValue) {
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.NativeClientVersion = AValue; });
}
bool TMSConnectionOptions::Encrypt() const {
    return FOwner->FSettings.Encrypt;
}
void TMSConnectionOptions::SetEncrypt(bool AValue) {
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.Encrypt = AValue; });
}
QString TMSConnectionOptions::ApplicationName() const {
    return FOwner->FSettings.ApplicationName;
}
void TMSConnectionOptions::SetApplicationName(const QString& AValue) {
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.ApplicationName = AValue; });
}
QString TMSConnectionOptions::WorkstationID() const {
    return FOwner->FSettings.WorkstationID;
}
void TMSConnectionOptions::SetWorkstationID(const QString& AValue) {
    FOwner->ChangeSettings([&](TConnectionSettings& AS) { AS.WorkstationID = AValue; });
}

void TMSConnectionOptions::Assign(const TMSConnectionOptions& ASource) {
    if (&ASource == this)
        return;
    // Connection settings are copied in one ChangeSettings call, so copying all six causes at most
    // one disconnect. The last two options are not connection settings and are copied directly,
    // without disconnecting.
    const TConnectionSettings& source = ASource.FOwner->FSettings;
    FOwner->ChangeSettings([&](TConnectionSettings& AS) {
        AS.Provider = source.Provider;
        AS.CompactVersion = source.CompactVersion;
        AS.NativeClientVersion = source.NativeClientVersion;
        AS.Encrypt = source.Encrypt;
        AS.ApplicationName = source.ApplicationName;
        AS.WorkstationID = source.WorkstationID;
    });
    FDefaultLockTimeout = ASource.FDefaultLockTimeout;
    FKeepDesignConnected = ASource.FKeepDesignConnected;
}

// --- TMSConnection ---

const TClassInfo& TMSConnection::StaticClassInfo() {
    using T = TMSConnection;
    static const TClassInfo info{
        QStringLiteral("TMSConnection"),
        &TComponent::StaticClassInfo(),
        {
            // The settings are stored one by one; the string only describes them.
            TextProperty<T>(QStringLiteral("ConnectString"), &T::ConnectString,
                            &T::SetConnectString)
                .NeverStored(),
            EnumProperty<T>(QStringLiteral("Authentication"), &T::Authentication,
                            &T::SetAuthentication,
                            {QStringLiteral("auServer"), QStringLiteral("auWindows")},
                            TMSAuthentication::auServer),
            TextProperty<T>(QStringLiteral("Database"), &T::Database, &T::SetDatabase),
            ObjectProperty<T>(QStringLiteral("Options"), &T::Options),
            TextProperty<T>(QStringLiteral("Username"), &T::Username, &T::SetUsername),
            TextProperty<T>(QStringLiteral("Password"), &T::Password, &T::SetPassword),
            TextProperty<T>(QStringLiteral("Server"), &T::Server, &T::SetServer),
            IntegerProperty<T>(QStringLiteral("ConnectionTimeout"), &T::ConnectionTimeout,
                               &T::SetConnectionTimeout, 15),
            BooleanProperty<T>(QStringLiteral("LoginPrompt"), &T::LoginPrompt, &T::SetLoginPrompt,
                               true),
            BooleanProperty<T>(QStringLiteral("Connected"), &T::Connected, &T::SetConnected),
        },
        [](TComponent* AOwner) -> TComponent* { return new TMSConnection(AOwner); },
    };
    return info;
}

TMSConnection::TMSConnection(TComponent* AOwner)
    : TMSConnection(AOwner, [](TMSConnection& AConnection) {
          // The factory builds the options object once the connection itself exists, so a derived
          // connection can supply a subclass of TMSConnectionOptions.
          return std::make_unique<TMSConnectionOptions>(&AConnection);
      }) {}

TMSConnection::TMSConnection(TComponent* AOwner, const TOptionsFactory& AOptions)
    : TComponent(AOwner), FOptions(AOptions(*this)) {}

TMSConnection::~TMSConnection() {
    // Disconnect closes every dataset first. Each client is then detached, and detaching erases it
    // from FClients, which is why the loop walks a copy.
    Disconnect();
    for (TCustomMSDataSet* client : std::vector<TCustomMSDataSet*>(FClients))
        client->SetConnection(nullptr);
}

QString TMSConnection::ConnectString() const {
    // Example: after SetConnectString("Data Source=a;...") this returns that exact text until some
    // setting changes; after SetServer("b") it returns a string composed from the settings
    // instead.
    return FConnectStringText ? *FConnectStringText : ComposeOleDbConnectString(FSettings);
}

void TMSConnection::SetConnectString(const QString& AValue) {
    // The string is parsed before anything changes, so a malformed string throws and leaves the
    // settings untouched.
    if (AValue == ConnectString())
        return;
    const TConnectionSettings settings = ParseOleDbConnectString(AValue);
    ChangeSettings([&](TConnectionSettings& AS) { AS = settings; });
    // This is stored after ChangeSettings because ChangeSettings clears it. If the new text gives
    // the same settings in different wording, ChangeSettings changes nothing, and the new wording
    // is still kept.
    FConnectStringText = AValue;
}

void TMSConnection::ChangeSettings(const std::function<void(TConnectionSettings&)>& AChange) {
    TConnectionSettings settings = FSettings;
    AChange(settings);
    // An unchanged result returns here, before the text is cleared or the session closed, so
    // re-setting a value keeps an open connection open.
    if (settings == FSettings)
        return;
    FConnectStringText.reset();
    // Datasets are closed and the session ended before the new settings are stored, so nothing
    // stays open on the old server or login.
    Disconnect();
    FSettings = std::move(settings);
}

void TMSConnection::SetServer(const QString& AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.Server = AValue; });
}
void TMSConnection::SetDatabase(const QString& AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.Database = AValue; });
}
void TMSConnection::SetAuthentication(TMSAuthentication AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.Authentication = AValue; });
}
void TMSConnection::SetUsername(const QString& AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.Username = AValue; });
}
void TMSConnection::SetPassword(const QString& AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.Password = AValue; });
}
void TMSConnection::SetConnectionTimeout(int AValue) {
    ChangeSettings([&](TConnectionSettings& AS) { AS.ConnectionTimeout = AValue; });
}

void TMSConnection::SetOptions(TMSConnectionOptions* AOptions) {
    // A null source is ignored; Assign itself ignores copying from itself.
    if (AOptions)
        FOptions->Assign(*AOptions);
}

void TMSConnection::SetConnected(bool AValue) {
    // While loading from a stored description, only the requested state is recorded; Loaded
    // decides whether to connect after every property has been read.
    if (ComponentState().testFlag(TComponentStateFlag::csLoading)) {
        FStreamedConnected = AValue;
        return;
    }
    if (AValue)
        Connect();
    else
        Disconnect();
}

void TMSConnection::Connect() {
    // DoConnect runs only when the session is closed, so an override's preparation runs once per
    // opening.
    if (!Connected())
        DoConnect();
}

void TMSConnection::Disconnect() {
    // Clients are closed even when the session is already closed. The loop walks a copy so that it
    // stays valid if the list changes while clients close.
    for (TCustomMSDataSet* client : std::vector<TCustomMSDataSet*>(FClients))
        client->Close();
    if (Connected())
        DoDisconnect();
}

void TMSConnection::DoConnect() {
    const QString connectString =
        WithServerCertificateCheck(FSettings, OdbcConnectString(FSettings));
    try {
        FSession.Connect(connectString, FSettings.Server, FSettings.ConnectionTimeout);
    } catch (const EDatabaseError& error) {
        // A certificate refusal is checked first and explains failures for any authentication
        // mode. Its text comes before the driver's own message.
        if (const QString refused =
                ChecksServerCertificate(FSettings) ? CertificateRefusal(FSettings) : QString();
            !refused.isEmpty())
            throw EDatabaseError(refused + u'\n' + error.Message());
        // Only a Windows login signs in with Kerberos, so a server login rethrows the driver's
        // error unchanged.
        if (FSettings.Authentication != TMSAuthentication::auWindows)
            throw;
        // The Server setting is passed as the OLE DB data source, in a form such as "host",
        // "host,port" or "host\instance".
        const QString cause = KerberosFailure(FSettings.Server, error.Message());
        if (cause.isEmpty())
            throw;
        throw EDatabaseError(cause + u'\n' + error.Message());
    }
    const int lockTimeout = FOptions->DefaultLockTimeout();
    // With the default of 2000 this sends "SET LOCK_TIMEOUT 2000".
    if (lockTimeout > 0) {
        try {
            FSession.Execute(QStringLiteral("SET LOCK_TIMEOUT %1").arg(lockTimeout));
        } catch (...) {
            // If the SET fails, the session is closed so that Connected() stays false and the next
            // Connect attempt starts from a fresh login.
            FSession.Disconnect();
            throw;
        }
    }
}

QString TMSConnection::MaskedOdbcConnectString() const {
    // The password is removed from a copy of the settings before the string is composed; FSettings
    // keeps it.
    return WithServerCertificateCheck(FSettings, OdbcConnectString(WithoutPassword(FSettings)));
}

void TMSConnection::DoDisconnect() {
    FSession.Disconnect();
}

TCustomMSDataSet* TMSConnection::CreateDataSet(TComponent* AOwner) {
    auto* query = new TMSQuery(AOwner);
    // The new query inherits the connection's design state. SetConnection registers it as a
    // client, so disconnecting closes it.
    query->SetDesigning(ComponentState().testFlag(TComponentStateFlag::csDesigning));
    query->SetConnection(this);
    return query;
}

void TMSConnection::ExecSQL(const QString& AText, const std::vector<Variant>& AParams) {
    const TParsedSQL parsed = ParseSQLParams(AText);
    TParams params;
    params.Update(parsed);
    // Parameters are taken in parse order. Extra AParams are ignored, and parameters with no value
    // stay null. Example: "UPDATE t SET a = :A WHERE id = :ID" with {5} sets A to 5 and leaves ID
    // null.
    for (int i = 0; i < params.Count() && size_t(i) < AParams.size(); ++i)
        params.Items(i).SetValue(AParams[size_t(i)]);
    // Binding happens before Connect, so a value that cannot be bound fails without opening a
    // connection. Output values are not read back, unlike TCustomMSDataSet::Execute.
    std::vector<TOdbcParameter> bound = params.Bind(parsed.MarkerNames);
    Connect();
    FSession.Execute(parsed.OdbcText, bound);
}

void TMSConnection::Loaded() {
    TComponent::Loaded();
    const bool designing = ComponentState().testFlag(TComponentStateFlag::csDesigning);
    // Outside the designer, a connection stored as connected opens only when KeepDesignConnected
    // is set.
    if (FStreamedConnected && (designing || FOptions->KeepDesignConnected()))
        Connect();
    // The flag is cleared so that a later Loaded cannot reconnect from a stale value.
    FStreamedConnected = false;
}

void TMSConnection::RegisterClient(TCustomMSDataSet* ADataSet) {
    // A dataset is registered only once, so its single UnregisterClient call removes it
    // completely.
    if (std::find(FClients.begin(), FClients.end(), ADataSet) == FClients.end())
        FClients.push_back(ADataSet);
}

void TMSConnection::UnregisterClient(TCustomMSDataSet* ADataSet) {
    // This removes every entry for ADataSet; one that is not registered is a no-op.
    FClients.erase(std::remove(FClients.begin(), FClients.end(), ADataSet), FClients.end());
}
