// An OLE DB connection string as a settings file or a database row holds it,
// behind a password item written the way the program writes one:
// - reading it either succeeds or raises EDatabaseError, and no message shows
//   the password;
// - what is read composes back to a text that reads to the same settings;
// - the ODBC connection string, read back by the driver manager's rules,
//   holds exactly the items it should with the values read, so no value
//   breaks out of its item.
#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/DatabaseError.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void Check(bool ACondition) {
    if (!ACondition)
        std::abort();
}

// A value can be looked for in messages when it is long enough and found
// nowhere else; a character beyond ASCII keeps it out of the fixed wording.
bool Distinctive(const QString& AValue, const QString& AElsewhere) {
    const bool beyondAscii =
        std::any_of(AValue.cbegin(), AValue.cend(), [](QChar AC) { return AC.unicode() > 0x7f; });
    return AValue.size() >= 4 && beyondAscii && !AElsewhere.contains(AValue);
}

void CheckHidesPassword(const EDatabaseError& AError, const QString& APassword,
                        const QString& AElsewhere) {
    if (Distinctive(APassword, AElsewhere))
        Check(!AError.Message().contains(APassword));
}

struct TOdbcItem {
    QString Key;
    QString Value;
    bool operator==(const TOdbcItem&) const = default;
};

// The items of AText as the driver reads them: the text is handed over
// NUL-terminated; a value in braces runs to the first "}" that a ";" follows
// (a "}" elsewhere in it is kept as it stands); any other value runs to the
// next ";". Nothing when the text breaks these rules.
std::optional<QList<TOdbcItem>> ReadOdbcItems(QString AText) {
    const qsizetype nul = AText.indexOf(QChar(u'\0'));
    if (nul >= 0)
        AText.truncate(nul);
    QList<TOdbcItem> items;
    qsizetype pos = 0;
    while (pos < AText.size()) {
        const qsizetype equals = AText.indexOf(u'=', pos);
        if (equals < 0)
            return std::nullopt;
        TOdbcItem item{AText.mid(pos, equals - pos), {}};
        pos = equals + 1;
        if (pos < AText.size() && AText[pos] == u'{') {
            const qsizetype end = AText.indexOf(QStringLiteral("};"), pos + 1);
            if (end < 0)
                return std::nullopt; // the text always ends with an item out of braces
            item.Value = AText.mid(pos + 1, end - pos - 1);
            pos = end + 1;
        } else {
            const qsizetype end = AText.indexOf(u';', pos);
            item.Value = AText.mid(pos, (end < 0 ? AText.size() : end) - pos);
            pos = end < 0 ? AText.size() : end;
        }
        ++pos; // the ";"
        items.append(item);
    }
    return items;
}

// The ODBC items for ASettings: the fixed ones and the values read, in the
// driver's names. The server's items are taken from AItems as they stand
// and checked on their own.
QList<TOdbcItem> ExpectedItems(const TConnectionSettings& ASettings,
                               const QList<TOdbcItem>& AItems) {
    QList<TOdbcItem> expected;
    const auto add = [&](const QString& AKey, const QString& AValue) {
        if (!AValue.isEmpty())
            expected.append({AKey, AValue});
    };
    // A driver named by the settings stands as the driver manager spells it.
    QString driver = ASettings.Driver.isEmpty() ? QStringLiteral("FreeTDS") : ASettings.Driver;
    for (const TOdbcItem& item : AItems)
        if (item.Key == u"DRIVER" && item.Value.compare(driver, Qt::CaseInsensitive) == 0)
            driver = item.Value;
    add(QStringLiteral("DRIVER"), driver);
    for (const TOdbcItem& item : AItems)
        if (item.Key == u"Server" || item.Key == u"Port")
            expected.append(item);
    add(QStringLiteral("Database"), ASettings.Database);
    if (ASettings.Authentication == TMSAuthentication::auWindows) {
        add(QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    } else {
        add(QStringLiteral("UID"), ASettings.Username);
        add(QStringLiteral("PWD"), ASettings.Password);
    }
    add(QStringLiteral("APP"), ASettings.ApplicationName);
    add(QStringLiteral("WSID"), ASettings.WorkstationID);
    if (ASettings.Encrypt)
        add(QStringLiteral("Encryption"), QStringLiteral("require"));
    add(QStringLiteral("TDS_Version"), QStringLiteral("7.4"));
    add(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
    return expected;
}

// The server is named once, as written in the data source (its host may be
// "localhost"), with a port from 1 to 65535 when one follows.
void CheckServerItems(const TConnectionSettings& ASettings, const QList<TOdbcItem>& AItems) {
    int servers = 0;
    for (const TOdbcItem& item : AItems) {
        if (item.Key == u"Server") {
            ++servers;
            Check(!item.Value.isEmpty());
            // The host is trimmed before an instance name; each stands as written.
            const qsizetype instance = item.Value.indexOf(u'\\');
            const QString host = item.Value.left(instance);
            Check(host == u"localhost" || ASettings.Server.contains(host));
            Check(instance < 0 || ASettings.Server.contains(item.Value.mid(instance)));
        } else if (item.Key == u"Port") {
            bool ok = false;
            const int port = item.Value.toInt(&ok);
            Check(ok && port >= 1 && port <= 65535);
        }
    }
    Check(servers == 1);
}

void CheckOdbcString(const TConnectionSettings& ASettings) {
    QString odbc;
    try {
        odbc = OdbcConnectString(ASettings);
    } catch (const EDatabaseError& error) {
        CheckHidesPassword(error, ASettings.Password, ASettings.Server);
        return;
    }
    const std::optional<QList<TOdbcItem>> items = ReadOdbcItems(odbc);
    Check(items.has_value());
    CheckServerItems(ASettings, *items);
    Check(*items == ExpectedItems(ASettings, *items));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    // The password, then after the first NUL the rest of the connection string.
    const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    const qsizetype nul = bytes.indexOf('\0');
    TConnectionSettings withPassword;
    withPassword.Password = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    const QString rest = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));
    const QString text = ComposeOleDbConnectString(withPassword) + u';' + rest;

    TConnectionSettings settings;
    try {
        settings = ParseOleDbConnectString(text);
    } catch (const EDatabaseError& error) {
        CheckHidesPassword(error, withPassword.Password, rest);
        return 0;
    }
    if (!rest.contains(QStringLiteral("pwd"), Qt::CaseInsensitive) &&
        !rest.contains(QStringLiteral("password"), Qt::CaseInsensitive))
        Check(settings.Password == withPassword.Password);

    // A composed text is always well formed; an error here is a fault too.
    Check(ParseOleDbConnectString(ComposeOleDbConnectString(settings)) == settings);

    CheckOdbcString(settings);
    return 0;
}
