#include "platform/data/ServerCertificateCheck.h"

#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/OdbcDiagnostics.h"
#include "platform/data/OdbcHandle.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The driver reads a configuration line of at most 255 characters and ends a
// value at "#" or ";".
constexpr qsizetype MaxValueLength = 200;

struct TSection {
    QString Host;
    QString Instance;
    int Port = 0;
    QString TrustStore;

    bool operator==(const TSection&) const = default;
};

QString TrustStore() {
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    return file.isEmpty() ? QStringLiteral("system") : file;
}

void RefuseUnwritable(const TSection& ASection) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    static const QRegularExpression instance(QStringLiteral("^[A-Za-z0-9_$-]*$"));
    if (!name.match(ASection.Host).hasMatch() || !instance.match(ASection.Instance).hasMatch())
        throw EDatabaseError(
            QStringLiteral("The server name '%1' cannot be used for an encrypted connection that "
                           "checks the server's certificate: it holds characters that the ODBC "
                           "driver's configuration cannot carry")
                .arg(ASection.Instance.isEmpty() ? ASection.Host
                                                 : ASection.Host + u'\\' + ASection.Instance));
    static const QRegularExpression unreadable(QStringLiteral("[#;\\r\\n]"));
    if (ASection.TrustStore.size() > MaxValueLength ||
        unreadable.match(ASection.TrustStore).hasMatch())
        throw EDatabaseError(QStringLiteral("The certificate file '%1' (SSL_CERT_FILE) cannot be "
                                            "given to the ODBC driver: its path holds \"#\", \";\" "
                                            "or a line break, or is too long")
                                 .arg(ASection.TrustStore));
}

QString SectionName(size_t AIndex) {
    return QStringLiteral("quillon-checked-%1").arg(AIndex + 1);
}

// The twin of a section that trusts the same authorities but takes a
// certificate whatever server it names: to tell a certificate for another
// name from one that nobody here trusts.
QString AnyNameSection(const QString& ASectionName) {
    return ASectionName + QStringLiteral("-any-name");
}

QString SectionText(const QString& AName, const TSection& ASection, bool ACheckName) {
    QStringList lines{u'[' + AName + u']', QStringLiteral("\thost = ") + ASection.Host};
    if (!ASection.Instance.isEmpty())
        lines.append(QStringLiteral("\tinstance = ") + ASection.Instance);
    if (ASection.Port > 0)
        lines.append(QStringLiteral("\tport = %1").arg(ASection.Port));
    lines.append(QStringLiteral("\tencryption = require"));
    lines.append(QStringLiteral("\tca file = ") + ASection.TrustStore);
    lines.append(QStringLiteral("\tcheck certificate hostname = ") +
                 (ACheckName ? QStringLiteral("yes") : QStringLiteral("no")));
    return lines.join(u'\n') + u'\n';
}

// The process's own driver configuration: a section per server checked so
// far, in a private folder that goes with the process.
class TPrivateConfiguration {
public:
    // The name of the section for ASection, written to the file if it is new.
    QString SectionFor(const TSection& ASection) {
        const std::lock_guard lock(FMutex);
        for (size_t i = 0; i < FSections.size(); ++i)
            if (FSections[i] == ASection)
                return SectionName(i);
        FSections.push_back(ASection);
        Write();
        return SectionName(FSections.size() - 1);
    }

private:
    void Write() {
        if (!FDir.isValid())
            throw EDatabaseError(
                QStringLiteral("No temporary folder for the ODBC driver's configuration"));
        const QString path = FDir.filePath(QStringLiteral("freetds.conf"));
        // Replaced whole, so that a connection made meanwhile on another
        // thread reads the old file or the new one, never half of one.
        QSaveFile file(path);
        QString text;
        for (size_t i = 0; i < FSections.size(); ++i)
            text += SectionText(SectionName(i), FSections[i], true) +
                    SectionText(AnyNameSection(SectionName(i)), FSections[i], false);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            throw EDatabaseError(
                QStringLiteral("Cannot write the ODBC driver's configuration %1: %2")
                    .arg(path, file.errorString()));
        if (!FPointed) {
            qputenv("FREETDSCONF", QFile::encodeName(path));
            FPointed = true;
        }
    }

    std::mutex FMutex;
    QTemporaryDir FDir;
    std::vector<TSection> FSections;
    bool FPointed = false;
};

// The user of the logins that find out why a certificate was refused.
const QString ProbeUser = QStringLiteral("quillon-certificate-check");

// FreeTDS numbers its own messages from 20000 to 20999; the server's are
// outside that range.
bool FromTheServer(const TOdbcDiagnostic& ADiagnostic) {
    return ADiagnostic.NativeError > 0 &&
           (ADiagnostic.NativeError < 20000 || ADiagnostic.NativeError > 20999);
}

// Whether the server answered a login through AConnectString, even if only
// to refuse it.
bool ServerAnswers(const QString& AConnectString, int ATimeoutSeconds) {
    TOdbcHandle connection(SQL_HANDLE_DBC, OdbcEnvironment());
    SQLSetConnectAttr(connection.Get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(ATimeoutSeconds)), 0);
    const SQLRETURN result = SQLDriverConnectW(
        connection.Get(), nullptr,
        const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(AConnectString.utf16())), SQL_NTS,
        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (Succeeded(result)) {
        SQLDisconnect(connection.Get());
        return true;
    }
    const std::vector<TOdbcDiagnostic> diagnostics =
        ReadDiagnostics(SQL_HANDLE_DBC, connection.Get());
    return std::any_of(diagnostics.begin(), diagnostics.end(), FromTheServer);
}

// One item of an ODBC connection string as the driver reads it: a value in
// braces ends at a "}" followed by ";" or by the end.
struct TOdbcItem {
    QString Key;
    QString Value;
    QString Text; // the item as written
};

std::vector<TOdbcItem> OdbcItems(const QString& AConnectString) {
    std::vector<TOdbcItem> items;
    qsizetype position = 0;
    while (position < AConnectString.size()) {
        const qsizetype equals = AConnectString.indexOf(u'=', position);
        if (equals < 0)
            break;
        qsizetype end = 0;
        QString value;
        if (equals + 1 < AConnectString.size() && AConnectString[equals + 1] == u'{') {
            qsizetype close = AConnectString.indexOf(u'}', equals + 2);
            while (close >= 0 && close + 1 < AConnectString.size() &&
                   AConnectString[close + 1] != u';')
                close = AConnectString.indexOf(u'}', close + 1);
            if (close < 0)
                close = AConnectString.size();
            value = AConnectString.mid(equals + 2, close - equals - 2);
            end = qMin(close + 1, AConnectString.size());
        } else {
            end = AConnectString.indexOf(u';', equals);
            if (end < 0)
                end = AConnectString.size();
            value = AConnectString.mid(equals + 1, end - equals - 1);
        }
        items.push_back({AConnectString.mid(position, equals - position).trimmed(), value,
                         AConnectString.mid(position, end - position)});
        position = end + 1;
    }
    return items;
}

// AOdbcConnectString with its Server and Port items replaced by the section
// that reaches the same server checking its certificate, and its name too
// when ACheckName.
QString CheckingString(const QString& AOdbcConnectString, bool ACheckName) {
    static TPrivateConfiguration configuration;
    const std::vector<TOdbcItem> items = OdbcItems(AOdbcConnectString);
    TSection section;
    section.TrustStore = TrustStore();
    for (const TOdbcItem& item : items) {
        if (item.Key.compare(u"Server", Qt::CaseInsensitive) == 0) {
            const qsizetype instance = item.Value.indexOf(u'\\');
            section.Host = item.Value.left(instance);
            section.Instance = instance < 0 ? QString() : item.Value.mid(instance + 1);
        } else if (item.Key.compare(u"Port", Qt::CaseInsensitive) == 0) {
            section.Port = item.Value.toInt();
        }
    }
    RefuseUnwritable(section);
    const QString name = configuration.SectionFor(section);
    QStringList texts;
    for (const TOdbcItem& item : items)
        if (item.Key.compare(u"Server", Qt::CaseInsensitive) == 0)
            texts.append(QStringLiteral("Servername=") +
                         (ACheckName ? name : AnyNameSection(name)));
        else if (item.Key.compare(u"Port", Qt::CaseInsensitive) != 0)
            texts.append(item.Text);
    return texts.join(u';');
}

} // namespace

QString WithServerCertificateCheck(const TConnectionSettings& ASettings,
                                   const QString& AOdbcConnectString) {
    return ChecksServerCertificate(ASettings) ? CheckingString(AOdbcConnectString, true)
                                              : AOdbcConnectString;
}

bool ChecksServerCertificate(const TConnectionSettings& ASettings) {
    const bool freeTds =
        ASettings.Driver.isEmpty() || ASettings.Driver.contains(u"freetds", Qt::CaseInsensitive);
    return ASettings.Encrypt && !ASettings.TrustServerCertificate && freeTds;
}

QString CertificateRefusal(const TConnectionSettings& ASettings) {
    TConnectionSettings probe = ASettings;
    probe.Authentication = TMSAuthentication::auServer;
    probe.Username = ProbeUser;
    probe.Password.clear();
    probe.Database.clear();
    const int timeout = ASettings.ConnectionTimeout;
    const QString unchecked = OdbcConnectString(probe);
    if (ServerAnswers(CheckingString(unchecked, true), timeout))
        return {}; // the certificate passed: something else failed
    if (!ServerAnswers(unchecked, timeout))
        return {}; // the server cannot be reached even so
    const QString anyName = CheckingString(unchecked, false);
    if (ServerAnswers(anyName, timeout))
        return QStringLiteral("The certificate of server %1 names another server, so the "
                              "encrypted connection was refused before the login was sent.")
            .arg(ASettings.Server);
    const QString trusted = TrustStore() == u"system"
                                ? QStringLiteral("this computer trusts")
                                : QStringLiteral("%1 (SSL_CERT_FILE) names").arg(TrustStore());
    return QStringLiteral("The certificate of server %1 is not trusted: no certificate authority "
                          "that %2 signed it, so the encrypted connection was refused before the "
                          "login was sent. Trust the site's certificate authority on this "
                          "computer, or, where the network itself is safe, add \"Trust Server "
                          "Certificate=True\" to the connection string.")
        .arg(ASettings.Server, trusted);
}
