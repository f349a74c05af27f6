/*
 * Converts between OLE DB connection strings, TConnectionSettings and ODBC connection strings for
 * unixODBC drivers. ParseOleDbConnectString splits the text with TItemReader and maps each known
 * key name, through KnownKeys, onto a field; unknown keys are ignored, and a later item overrides
 * an earlier one. ComposeOleDbConnectString writes the settings back and leaves out values at
 * their defaults. OdbcConnectString checks the settings and builds the driver's keys, quoting
 * values in the driver's brace form. Failures throw EConnectionStringError, and no message shows a
 * password value.
 */
#include "platform/data/ConnectionStringMapping.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/RegisteredDrivers.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <utility>

namespace {

enum class TKey {
    Provider,
    Server,
    Database,
    Username,
    Password,
    IntegratedSecurity,
    ConnectTimeout,
    Encrypt,
    TrustServerCertificate,
    ApplicationName,
    WorkstationID,
    Driver,
};

// Every name a key is known by, in lower case; the first is the one written.
const QHash<QString, TKey>& KnownKeys() {
    // Lookup uses the lowered name, so "Initial Catalog" and "DATABASE" both reach TKey::Database.
    // Blanks inside a name must match exactly, because TItemReader trims only the outer ones.
    static const QHash<QString, TKey> keys{
        {QStringLiteral("provider"), TKey::Provider},
        {QStringLiteral("data source"), TKey::Server},
        {QStringLiteral("server"), TKey::Server},
        {QStringLiteral("address"), TKey::Server},
        {QStringLiteral("addr"), TKey::Server},
        {QStringLiteral("network address"), TKey::Server},
        {QStringLiteral("initial catalog"), TKey::Database},
        {QStringLiteral("database"), TKey::Database},
        {QStringLiteral("user id"), TKey::Username},
        {QStringLiteral("uid"), TKey::Username},
        {QStringLiteral("user"), TKey::Username},
        {QStringLiteral("password"), TKey::Password},
        {QStringLiteral("pwd"), TKey::Password},
        {QStringLiteral("integrated security"), TKey::IntegratedSecurity},
        {QStringLiteral("trusted_connection"), TKey::IntegratedSecurity},
        {QStringLiteral("connect timeout"), TKey::ConnectTimeout},
        {QStringLiteral("connection timeout"), TKey::ConnectTimeout},
        {QStringLiteral("timeout"), TKey::ConnectTimeout},
        {QStringLiteral("use encryption for data"), TKey::Encrypt},
        {QStringLiteral("encrypt"), TKey::Encrypt},
        {QStringLiteral("trust server certificate"), TKey::TrustServerCertificate},
        {QStringLiteral("trustservercertificate"), TKey::TrustServerCertificate},
        {QStringLiteral("application name"), TKey::ApplicationName},
        {QStringLiteral("app"), TKey::ApplicationName},
        {QStringLiteral("workstation id"), TKey::WorkstationID},
        {QStringLiteral("wsid"), TKey::WorkstationID},
        {QStringLiteral("driver"), TKey::Driver},
    };
    return keys;
}

struct TProviderName {
    QString Text; // lower case, without the ".1" version suffix where it has one
    TOLEDBProvider Provider;
    TCompactVersion Compact;
    TNativeClientVersion NativeClient;
};

const std::vector<TProviderName>& ProviderNames() {
    using P = TOLEDBProvider;
    using C = TCompactVersion;
    using N = TNativeClientVersion;
    // Both msoledbsql entries map to prAuto, so a string composed from them again has no Provider
    // item.
    static const std::vector<TProviderName> names{
        {QStringLiteral("sqloledb"), P::prSQL, C::cvAuto, N::ncAuto},
        {QStringLiteral("sqlncli"), P::prNativeClient, C::cvAuto, N::ncAuto},
        {QStringLiteral("sqlncli10"), P::prNativeClient, C::cvAuto, N::nc2008},
        {QStringLiteral("sqlncli11"), P::prNativeClient, C::cvAuto, N::nc2012},
        // The newer driver has no value of its own; it reaches the same servers.
        {QStringLiteral("msoledbsql"), P::prAuto, C::cvAuto, N::ncAuto},
        {QStringLiteral("msoledbsql19"), P::prAuto, C::cvAuto, N::ncAuto},
        {QStringLiteral("microsoft.sqlserver.mobile.oledb.3.0"), P::prCompact, C::cv30, N::ncAuto},
        {QStringLiteral("microsoft.sqlserver.mobile.oledb.3.5"), P::prCompact, C::cv35, N::ncAuto},
        {QStringLiteral("microsoft.sqlserver.mobile.oledb.4.0"), P::prCompact, C::cv40, N::ncAuto},
        {QStringLiteral("microsoft.sqlserver.ce.oledb.3.5"), P::prCompact, C::cv35, N::ncAuto},
        {QStringLiteral("microsoft.sqlserver.ce.oledb.4.0"), P::prCompact, C::cv40, N::ncAuto},
    };
    return names;
}

// The OLE DB names of the values, as messages name them.
const QString DataSourceName = QStringLiteral("Data Source");
const QString DatabaseName = QStringLiteral("Initial Catalog");
const QString UserIdName = QStringLiteral("User ID");
const QString PasswordName = QStringLiteral("Password");
const QString ApplicationNameName = QStringLiteral("Application Name");
const QString WorkstationIdName = QStringLiteral("Workstation ID");
const QString DriverName = QStringLiteral("Driver");

[[noreturn]] void Fail(const QString& AMessage) {
    throw EConnectionStringError(AMessage);
}

// Example: " SQLNCLI11.1 " becomes "sqlncli11", which gives prNativeClient and nc2012. An empty
// value leaves the settings unchanged. All three fields are set, so a later Provider item replaces
// an earlier one's version.
void ApplyProvider(const QString& AValue, TConnectionSettings& ASettings) {
    QString name = AValue.trimmed().toLower();
    if (name.isEmpty())
        return;
    // Names starting with "microsoft." keep a trailing ".1" and are compared whole.
    if (name.endsWith(QStringLiteral(".1")) && !name.startsWith(QStringLiteral("microsoft.")))
        name.chop(2);
    for (const TProviderName& known : ProviderNames())
        if (known.Text == name) {
            ASettings.Provider = known.Provider;
            ASettings.CompactVersion = known.Compact;
            ASettings.NativeClientVersion = known.NativeClient;
            return;
        }
    Fail(QStringLiteral("Unknown provider '%1' in the connection string; a SQL Server provider "
                        "is one of SQLOLEDB, SQLNCLI, SQLNCLI10, SQLNCLI11 and MSOLEDBSQL")
             .arg(AValue.trimmed()));
}

// Shared by Integrated Security and the two encryption keys. The value is trimmed and lowered
// before comparing, and anything unlisted gives nullopt, so the caller fails naming both key and
// value.
std::optional<bool> ParseSwitch(const QString& AValue) {
    const QString value = AValue.trimmed().toLower();
    if (value == u"true" || value == u"yes" || value == u"sspi" || value == u"mandatory" ||
        value == u"strict")
        return true;
    if (value == u"false" || value == u"no" || value == u"optional")
        return false;
    return std::nullopt;
}

void ApplyItem(const QString& AName, const QString& AValue, TConnectionSettings& ASettings) {
    // An unknown key such as "Persist Security Info" is skipped without error.
    const auto known = KnownKeys().constFind(AName.toLower());
    if (known == KnownKeys().cend())
        return;
    switch (*known) {
    case TKey::Provider:
        ApplyProvider(AValue, ASettings);
        break;
    case TKey::Server:
        // Values are stored as TItemReader returns them: trimmed, unless they were quoted.
        ASettings.Server = AValue;
        break;
    case TKey::Database:
        ASettings.Database = AValue;
        break;
    case TKey::Username:
        ASettings.Username = AValue;
        break;
    case TKey::Password:
        ASettings.Password = AValue;
        break;
    case TKey::IntegratedSecurity: {
        const std::optional<bool> on = ParseSwitch(AValue);
        if (!on)
            Fail(
                QStringLiteral("%1 = '%2' in the connection string is neither SSPI, True nor False")
                    .arg(AName, AValue));
        ASettings.Authentication = *on ? TMSAuthentication::auWindows : TMSAuthentication::auServer;
        break;
    }
    case TKey::ConnectTimeout: {
        bool ok = false;
        // "30" passes, while "30s" or "-5" fails. Zero is accepted.
        const int seconds = AValue.trimmed().toInt(&ok);
        if (!ok || seconds < 0)
            Fail(QStringLiteral("%1 = '%2' in the connection string is not a number of seconds")
                     .arg(AName, AValue));
        ASettings.ConnectionTimeout = seconds;
        break;
    }
    case TKey::Encrypt:
    case TKey::TrustServerCertificate: {
        const std::optional<bool> on = ParseSwitch(AValue);
        if (!on)
            Fail(QStringLiteral("%1 = '%2' in the connection string is neither True nor False")
                     .arg(AName, AValue));
        (*known == TKey::Encrypt ? ASettings.Encrypt : ASettings.TrustServerCertificate) = *on;
        break;
    }
    case TKey::ApplicationName:
        ASettings.ApplicationName = AValue;
        break;
    case TKey::WorkstationID:
        ASettings.WorkstationID = AValue;
        break;
    case TKey::Driver: {
        // Example: "{FreeTDS}" becomes "FreeTDS". A value with only one of the braces is kept as
        // written.
        QString driver = AValue.trimmed();
        if (driver.startsWith(u'{') && driver.endsWith(u'}'))
            driver = driver.mid(1, driver.size() - 2);
        ASettings.Driver = driver;
        break;
    }
    }
}

// Reads "name=value" items; a value in quotes may hold ";".
class TItemReader {
public:
    explicit TItemReader(const QString& AText) : FText(AText) {}

    // False at the end of the text.
    bool Next(QString& AName, QString& AValue) {
        // Separators and blanks are skipped before an item is counted, so ";;" adds no item and
        // does not advance FItemNumber.
        while (FPos < FText.size() && (FText[FPos] == u';' || FText[FPos].isSpace()))
            ++FPos;
        if (FPos >= FText.size())
            return false;
        ++FItemNumber;
        const qsizetype equals = FText.indexOf(u'=', FPos);
        const qsizetype semicolon = FText.indexOf(u';', FPos);
        // A ";" before the "=" means an item without a value: in "Foo;Bar=1", item 1 fails. The
        // name runs up to the first "=", so a name can never hold one.
        if (equals < 0 || (semicolon >= 0 && semicolon < equals))
            Malformed();
        AName = FText.mid(FPos, equals - FPos).trimmed();
        if (AName.isEmpty())
            Malformed();
        FPos = equals + 1;
        while (FPos < FText.size() && FText[FPos].isSpace() && FText[FPos] != u';')
            ++FPos;
        // A quote opens a quoted value only as the first character after "=" and its blanks.
        // Unquoted, a'b keeps its quote.
        if (FPos < FText.size() && (FText[FPos] == u'"' || FText[FPos] == u'\'')) {
            AValue = Quoted();
        } else {
            // Example: "Data Source = S1 ; Password='a;b'" gives ("Data Source", "S1") and leaves
            // FPos on the ";". The next call gives ("Password", "a;b").
            const qsizetype end = FText.indexOf(u';', FPos);
            AValue = FText.mid(FPos, (end < 0 ? FText.size() : end) - FPos).trimmed();
            FPos = end < 0 ? FText.size() : end;
        }
        return true;
    }

private:
    // The value's own quote character, doubled, stands for one; the other quote kind is taken
    // literally. 'it''s' gives it's. After the closing quote only blanks may come before ";" or
    // the end, so 'a'b fails.
    QString Quoted() {
        const QChar quote = FText[FPos];
        QString value;
        for (qsizetype i = FPos + 1; i < FText.size(); ++i) {
            if (FText[i] != quote) {
                value.append(FText[i]);
                continue;
            }
            if (i + 1 < FText.size() && FText[i + 1] == quote) {
                value.append(quote);
                ++i;
                continue;
            }
            FPos = i + 1;
            while (FPos < FText.size() && FText[FPos].isSpace())
                ++FPos;
            if (FPos < FText.size() && FText[FPos] != u';')
                Malformed();
            return value;
        }
        // Reached when the text ends before the closing quote.
        Fail(QStringLiteral("A quote in the connection string is not closed"));
    }

    // The item is named by its number only: a password holding ";" would
    // otherwise show its tail here.
    [[noreturn]] void Malformed() const {
        Fail(QStringLiteral("Item %1 of the connection string is not of the form name=value")
                 .arg(FItemNumber));
    }

    const QString& FText;
    qsizetype FPos = 0;
    int FItemNumber = 0;
};

// Writes values that TItemReader reads back unchanged. A value with no ";", no quote and no outer
// blanks is written plain. Otherwise it gets double quotes, or single ones when it holds a double
// quote, and the chosen quote is doubled inside: a;b becomes "a;b", and it's "x" becomes 'it''s
// "x"'.
QString OleDbValue(const QString& AValue) {
    const bool plain = !AValue.contains(u';') && !AValue.contains(u'"') &&
                       !AValue.contains(u'\'') && AValue.trimmed() == AValue;
    if (plain)
        return AValue;
    const QChar quote = AValue.contains(u'"') ? u'\'' : u'"';
    return quote + QString(AValue).replace(quote, QString(2, quote)) + quote;
}

// A value as the driver reads it. The driver ends a value in braces at the
// first "};" and takes "}}" as two braces, so braces are used only where a
// value needs them (a ";", or a "{" that would open them), and a value that
// needs them while holding a "}" cannot be carried at all. AName names the key
// in the refusal; the value is never shown, it may be a password.
QString OdbcValue(const QString& AName, const QString& AValue) {
    // Examples: "pa;ss" becomes "{pa;ss}", "{x" becomes "{{x}", and "a}b" stays as it is.
    const bool needsBraces = AValue.contains(u';') || AValue.startsWith(u'{');
    if (!needsBraces)
        return AValue;
    if (AValue.contains(u'}'))
        Fail(QStringLiteral("The %1 in the connection string holds both \";\" and \"}\" (or "
                            "begins with \"{\" and holds \"}\"), which the ODBC driver cannot "
                            "take")
                 .arg(AName));
    return u'{' + AValue + u'}';
}

// "Server=...;Port=..." for an OLE DB data source: host, host\instance or
// host,port, with an optional "tcp:" in front.
QString OdbcServer(const QString& ADataSource) {
    // Examples: "tcp:db1,1433" gives "Server=db1;Port=1433", ".\SQLEXPRESS" gives
    // "Server=localhost\SQLEXPRESS", and "(local)" gives "Server=localhost". The backslash is
    // tested first, so the instance form takes precedence over a comma.
    QString source = ADataSource.trimmed();
    if (source.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        source = source.mid(4).trimmed();
    QString host = source;
    QString tail;
    const qsizetype instance = source.indexOf(u'\\');
    const qsizetype comma = source.indexOf(u',');
    if (instance >= 0) {
        host = source.left(instance).trimmed();
        tail = source.mid(instance);
    } else if (comma >= 0) {
        host = source.left(comma).trimmed();
    }
    if (host == u"." || host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    // Reached by a source such as ",1433" or "\inst", which has nothing before the separator.
    if (host.isEmpty())
        Fail(QStringLiteral("The data source '%1' names no server").arg(ADataSource));
    if (instance < 0 && comma >= 0) {
        bool ok = false;
        const int port = source.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            Fail(QStringLiteral("The port in the data source '%1' is not a number from 1 to 65535")
                     .arg(ADataSource));
        // One arg() call: a "%" in the host must stay as written.
        return QStringLiteral("Server=%1;Port=%2")
            .arg(OdbcValue(DataSourceName, host), QString::number(port));
    }
    return QStringLiteral("Server=") + OdbcValue(DataSourceName, host + tail);
}

// The driver manager reads the connection string up to its first NUL: a NUL
// in a value would cut off every item after it, the password among them.
void RefuseNul(const TConnectionSettings& ASettings) {
    // The names are the OLE DB names, so a message names the value that way whichever alias was
    // written. The pairs hold references to the settings' own strings.
    const std::pair<const QString&, const QString&> values[] = {
        {DataSourceName, ASettings.Server},
        {DatabaseName, ASettings.Database},
        {UserIdName, ASettings.Username},
        {PasswordName, ASettings.Password},
        {ApplicationNameName, ASettings.ApplicationName},
        {WorkstationIdName, ASettings.WorkstationID},
        {DriverName, ASettings.Driver},
    };
    for (const auto& [name, value] : values)
        if (value.contains(QChar(u'\0')))
            Fail(QStringLiteral("The %1 in the connection string holds a NUL character, which the "
                                "ODBC driver cannot take")
                     .arg(name));
}

// The driver a connection string names, or FreeTDS when it names none; only
// a driver registered with the driver manager, by its name.
QString RegisteredDriver(const QString& ADriver) {
    // An empty Driver gives FreeTDS without looking at the registry. A named driver must match a
    // registered one without regard to case, and the registered spelling is returned.
    if (ADriver.isEmpty())
        return QStringLiteral("FreeTDS");
    const QStringList registered = RegisteredOdbcDrivers();
    for (const QString& name : registered)
        if (name.compare(ADriver, Qt::CaseInsensitive) == 0)
            return name;
    Fail(QStringLiteral("The Driver '%1' in the connection string is not an ODBC driver registered "
                        "with unixODBC; name one of: %2")
             .arg(ADriver, registered.isEmpty() ? QStringLiteral("(none registered)")
                                                : registered.join(QStringLiteral(", "))));
}

} // namespace

TConnectionSettings ParseOleDbConnectString(const QString& AText) {
    // Starts from the defaults, so absent keys keep them. An empty text gives plain defaults.
    TConnectionSettings settings;
    TItemReader reader(AText);
    QString name;
    QString value;
    while (reader.Next(name, value))
        ApplyItem(name, value, settings);
    return settings;
}

QString ProviderText(TOLEDBProvider AProvider, TCompactVersion ACompact,
                     TNativeClientVersion ANativeClient) {
    // prAuto writes the same text as prSQL. Native Client ncAuto and nc2005 both write
    // "SQLNCLI.1", and Compact cvAuto and cv40 both write the 4.0 name. CE names that were read
    // come back in the MOBILE form. The final empty return is reached only by a provider outside
    // the enum.
    switch (AProvider) {
    case TOLEDBProvider::prAuto:
    case TOLEDBProvider::prSQL:
        return QStringLiteral("SQLOLEDB.1");
    case TOLEDBProvider::prNativeClient:
        switch (ANativeClient) {
        case TNativeClientVersion::nc2008:
            return QStringLiteral("SQLNCLI10.1");
        case TNativeClientVersion::nc2012:
            return QStringLiteral("SQLNCLI11.1");
        default:
            return QStringLiteral("SQLNCLI.1");
        }
    case TOLEDBProvider::prCompact:
        switch (ACompact) {
        case TCompactVersion::cv30:
            return QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.0");
        case TCompactVersion::cv35:
            return QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.5");
        default:
            return QStringLiteral("MICROSOFT.SQLSERVER.MOBILE.OLEDB.4.0");
        }
    }
    return {};
}

QString ComposeOleDbConnectString(const TConnectionSettings& ASettings) {
    // Comparing against a default-built record keeps the omitted values in step with the field
    // defaults.
    const TConnectionSettings defaults;
    QStringList items;
    // Empty values write no item, so an empty server or password leaves no key behind.
    const auto add = [&](const QString& AName, const QString& AValue) {
        if (!AValue.isEmpty())
            items.append(AName + u'=' + OleDbValue(AValue));
    };
    // prAuto writes no Provider item, so a string that named MSOLEDBSQL reads back without a
    // Provider.
    if (ASettings.Provider != defaults.Provider)
        add(QStringLiteral("Provider"), ProviderText(ASettings.Provider, ASettings.CompactVersion,
                                                     ASettings.NativeClientVersion));
    add(QStringLiteral("Data Source"), ASettings.Server);
    add(QStringLiteral("Initial Catalog"), ASettings.Database);
    // With Windows authentication a user name and password are still written here if set; only the
    // ODBC string leaves them out.
    if (ASettings.Authentication == TMSAuthentication::auWindows)
        add(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
    add(QStringLiteral("User ID"), ASettings.Username);
    add(QStringLiteral("Password"), ASettings.Password);
    // Written only when it differs from 15 seconds. The two switches below are written only when
    // true, since false is the default.
    if (ASettings.ConnectionTimeout != defaults.ConnectionTimeout)
        add(QStringLiteral("Connect Timeout"), QString::number(ASettings.ConnectionTimeout));
    if (ASettings.Encrypt)
        add(QStringLiteral("Use Encryption for Data"), QStringLiteral("True"));
    if (ASettings.TrustServerCertificate)
        add(QStringLiteral("Trust Server Certificate"), QStringLiteral("True"));
    add(QStringLiteral("Application Name"), ASettings.ApplicationName);
    add(QStringLiteral("Workstation ID"), ASettings.WorkstationID);
    // In braces, the form the reader takes off: it trims the value and would
    // otherwise lose the driver's own blanks or outer braces.
    if (!ASettings.Driver.isEmpty())
        add(QStringLiteral("Driver"), u'{' + ASettings.Driver + u'}');
    return items.join(u';');
}

QString OdbcConnectString(const TConnectionSettings& ASettings) {
    // All refusals about the settings as a whole come before any text is built. RegisteredDriver,
    // OdbcServer and OdbcValue can still fail after this.
    if (ASettings.Provider == TOLEDBProvider::prCompact)
        Fail(QStringLiteral("The provider %1 opens SQL Server Compact database files, which "
                            "cannot be opened here; name a SQL Server provider such as SQLOLEDB")
                 .arg(ProviderText(ASettings.Provider, ASettings.CompactVersion,
                                   ASettings.NativeClientVersion)));
    if (ASettings.Server.trimmed().isEmpty())
        Fail(QStringLiteral("No server is named: the connection string has no Data Source"));
    RefuseNul(ASettings);
    QStringList items;
    items.append(QStringLiteral("DRIVER={%1}").arg(RegisteredDriver(ASettings.Driver)));
    items.append(OdbcServer(ASettings.Server));
    const auto add = [&](const QString& AOdbcKey, const QString& AName, const QString& AValue) {
        if (!AValue.isEmpty())
            items.append(AOdbcKey + u'=' + OdbcValue(AName, AValue));
    };
    add(QStringLiteral("Database"), DatabaseName, ASettings.Database);
    if (ASettings.Authentication == TMSAuthentication::auWindows) {
        // With Windows authentication UID and PWD are left out even when the settings hold them.
        items.append(QStringLiteral("Trusted_Connection=Yes"));
    } else {
        add(QStringLiteral("UID"), UserIdName, ASettings.Username);
        add(QStringLiteral("PWD"), PasswordName, ASettings.Password);
    }
    add(QStringLiteral("APP"), ApplicationNameName, ASettings.ApplicationName);
    add(QStringLiteral("WSID"), WorkstationIdName, ASettings.WorkstationID);
    // The login's time limit is not a key here: the driver would apply it to
    // every statement too. The session sets it as a connection attribute.
    if (ASettings.Encrypt)
        items.append(QStringLiteral("Encryption=require"));
    // These two items are added to every string, whatever the settings hold.
    items.append(QStringLiteral("TDS_Version=7.4"));
    items.append(QStringLiteral("ClientCharset=UTF-8"));
    return items.join(u';');
}

TConnectionSettings WithoutPassword(TConnectionSettings ASettings) {
    // The settings arrive as a copy, so the caller's password is untouched. An empty password
    // stays empty, so the masked copy still shows whether one was set.
    if (!ASettings.Password.isEmpty())
        ASettings.Password = MaskedPassword;
    return ASettings;
}
