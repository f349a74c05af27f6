/*
 * Runs TMSConnection over TLS against site servers started with test certificates. TTrustStore
 * points SSL_CERT_FILE at a file for one test's lifetime, and Encryptions reads from the server's
 * login events how much of each session was encrypted. The cases cover a fetch and a record lock
 * over TLS, which certificates are accepted with and without trusting the server under both key
 * names, a certificate for another name, what a connection that does not ask for encryption gets,
 * and refusals that must name the right cause and keep the password out.
 */
#include "platform/data/MSQuery.h"
#include "site/launcher/TestCertificates.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Appended to the site's connect string to ask for encryption.
const QString Encrypted = QStringLiteral(";Use Encryption for Data=True");

// A function-local static: the certificates are built on first use and then shared by every test.
const TTestCertificates& Certificates() {
    static const TTestCertificates certificates;
    return certificates;
}

// Sets SSL_CERT_FILE, the trust store of the certificate check, for one
// test; an empty file leaves the system's own.
class TTrustStore {
public:
    // An empty path unsets the variable, which leaves the default trust store. The destructor
    // always unsets, so no later test inherits the file, and copying is deleted so only one object
    // unsets it.
    explicit TTrustStore(const QString& AFile) {
        if (AFile.isEmpty())
            qunsetenv("SSL_CERT_FILE");
        else
            qputenv("SSL_CERT_FILE", AFile.toLocal8Bit());
    }
    ~TTrustStore() { qunsetenv("SSL_CERT_FILE"); }
    TTrustStore(const TTrustStore&) = delete;
    TTrustStore& operator=(const TTrustStore&) = delete;
};

// How much of each session the server encrypted, login by login, as its log
// tells.
QStringList Encryptions(const TSiteServer& ASite, size_t AMark) {
    // One entry per login event since AMark, in log order. The tests expect "none", "login" or
    // "session".
    QStringList encryptions;
    for (const QJsonObject& login : EventsSince(ASite, AMark, QStringLiteral("login")))
        encryptions.append(login.value("encryption").toString());
    return encryptions;
}

// The whole text is set anew, so only what the site string and AExtra name applies. Options
// outside the connection string, such as the lock timeout, keep SiteConnection's values.
std::unique_ptr<TMSConnection> Connection(TSiteServer& ASite, const QString& AExtra) {
    auto connection = SiteConnection(ASite);
    connection->SetConnectString(ASite.ConnectString() + AExtra);
    return connection;
}

TEST(EncryptedConnection, FetchesAndLocksARecordOverTlsWithATrustedCertificate) {
    TSiteServer site(QStringLiteral("general.json"), Certificates().SignedServer());
    const TTrustStore trust(Certificates().AuthorityFile());
    const size_t mark = EventMark(site);
    // Neither connection is connected yet: the query's Open connects the first, and ExecSQL
    // connects the second.
    auto first = Connection(site, Encrypted);
    auto second = Connection(site, Encrypted);

    TMSQuery query(nullptr);
    query.SetConnection(first.get());
    query.SetSQL("SELECT Name FROM dbo.Officer ORDER BY UniqueKey");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_FALSE(query.FieldByName(u"Name").AsString().isEmpty());

    // A record lock is a global temporary table: a second session cannot
    // take the lock the first one holds.
    const QString lock = QStringLiteral("CREATE TABLE [tempdb].[dbo].[##LOCK-RMS.Offense.1] "
                                        "(UserName VARCHAR(30))");
    // A "##" table lives while the session that created it lives, so the second session's create
    // fails with "already an object".
    first->ExecSQL(lock);
    EXPECT_TRUE(DatabaseErrorOf([&] { second->ExecSQL(lock); }).contains("already an object"));

    // Two logins, each encrypting its whole session.
    EXPECT_EQ(Encryptions(site, mark), QStringList({"session", "session"}));
}

// Which certificate an encrypted connection accepts.
struct TCertificateCase {
    const char* Name;
    // Server points to a TTestCertificates member that returns the server's options; it is called
    // with false. Extra holds the items appended to the connect string, and Accepted says whether
    // Connect must succeed.
    QStringList (TTestCertificates::*Server)(bool) const;
    bool TrustTheAuthority;
    const char* Extra;
    bool Accepted;
};

// The instantiation gives no name generator, so the cases run under index numbers. gtest prints a
// failing parameter through this function, which shows Name.
void PrintTo(const TCertificateCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class CertificateCheck : public testing::TestWithParam<TCertificateCase> {};

TEST_P(CertificateCheck, AcceptsOnlyATrustedCertificateUnlessToldToTrustTheServer) {
    const TCertificateCase& c = GetParam();
    // .* calls the chosen member through its pointer.
    TSiteServer site(QStringLiteral("general.json"), (Certificates().*c.Server)(false));
    const TTrustStore trust(c.TrustTheAuthority ? Certificates().AuthorityFile() : QString());
    const size_t mark = EventMark(site);
    auto connection = Connection(site, QString::fromLatin1(c.Extra));
    if (c.Accepted) {
        connection->Connect();
        EXPECT_EQ(Encryptions(site, mark), QStringList{"session"});
        return;
    }
    const QString message = DatabaseErrorOf([&] { connection->Connect(); });
    EXPECT_TRUE(message.startsWith("The certificate of server 127.0.0.1,"))
        << message.toStdString();
    EXPECT_TRUE(message.contains(" is not trusted: ")) << message.toStdString();
    EXPECT_FALSE(message.contains(TSiteServer::Password));
    // The program's login, password and all, never went to the server.
    for (const QJsonObject& login : EventsSince(site, mark, QStringLiteral("login")))
        EXPECT_NE(login.value("user").toString(), TSiteServer::UserName);
}

// Only a chain to the trusted authority, or Trust Server Certificate, lets a connection through.
// "Encrypt" and "TrustServerCertificate" are accepted as the other key names.
const TCertificateCase CertificateCases[] = {
    {"signed by a trusted authority", &TTestCertificates::SignedServer, true,
     ";Use Encryption for Data=True", true},
    {"the other key names", &TTestCertificates::SignedServer, true, ";Encrypt=yes", true},
    {"self-signed", &TTestCertificates::SelfSignedServer, true, ";Use Encryption for Data=True",
     false},
    {"signed by an authority the system does not trust", &TTestCertificates::SignedServer, false,
     ";Use Encryption for Data=True", false},
    {"self-signed, trusted as it is", &TTestCertificates::SelfSignedServer, false,
     ";Use Encryption for Data=True;Trust Server Certificate=True", true},
    {"self-signed, trusted under the other key name", &TTestCertificates::SelfSignedServer, false,
     ";Encrypt=True;TrustServerCertificate=True", true},
};
INSTANTIATE_TEST_SUITE_P(EncryptedConnection, CertificateCheck,
                         testing::ValuesIn(CertificateCases));

TEST(EncryptedConnection, ACertificateForAnotherServerIsRefused) {
    // The certificate is signed by the trusted authority but issued for another name, so trust
    // alone does not suffice.
    TSiteServer site(QStringLiteral("general.json"), Certificates().WrongNameServer());
    const TTrustStore trust(Certificates().AuthorityFile());
    const QString message = DatabaseErrorOf([&] { Connection(site, Encrypted)->Connect(); });
    EXPECT_TRUE(message.contains(" names another server")) << message.toStdString();
}

// What a connection that does not ask for encryption gets, by what the
// server offers.
TEST(EncryptedConnection, WithoutBeingAskedFollowsTheServer) {
    struct TCase {
        const char* Name;
        QStringList Options;
        QString Encryption;
    };
    // The bool passed to SelfSignedServer decides whether the server forces encryption. False
    // gives only the login, true the whole session.
    const TCase cases[] = {
        {"no certificate", {}, "none"},
        {"a certificate: the login only", Certificates().SelfSignedServer(false), "login"},
        {"forced: the whole session", Certificates().SelfSignedServer(true), "session"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSiteServer site(QStringLiteral("general.json"), c.Options);
        const size_t mark = EventMark(site);
        auto connection = Connection(site, {});
        connection->Connect();
        connection->ExecSQL("SELECT 1");
        EXPECT_EQ(Encryptions(site, mark), QStringList{c.Encryption});
    }
}

TEST(EncryptedConnection, AServerWithoutCertificateFailsAConnectionThatAsksForEncryption) {
    TSiteServer& site = GeneralSite();
    // The trust option is included so that the failure comes from the server offering no TLS, not
    // from a certificate check.
    const QString message = DatabaseErrorOf(
        [&] { Connection(site, Encrypted + ";Trust Server Certificate=True")->Connect(); });
    EXPECT_TRUE(message.startsWith("Cannot connect to server 127.0.0.1,")) << message.toStdString();
}

TEST(EncryptedConnection, ARefusedLoginIsNotBlamedOnATrustedCertificate) {
    TSiteServer site(QStringLiteral("general.json"), Certificates().SignedServer());
    const TTrustStore trust(Certificates().AuthorityFile());
    const QString message =
        DatabaseErrorOf([&] { Connection(site, Encrypted + ";Password=Wrong-Secret")->Connect(); });
    EXPECT_TRUE(message.startsWith("Cannot connect to server 127.0.0.1,")) << message.toStdString();
    EXPECT_TRUE(message.contains("Login failed for user 'quillon'.")) << message.toStdString();
    // When the certificate is trusted, a refused login must not mention certificates.
    EXPECT_FALSE(message.contains("certificate")) << message.toStdString();
}

TEST(EncryptedConnection, AServerNameTheDriversConfigurationCannotHoldIsRefusedByName) {
    // Each name holds ";", "#", a blank, or a newline with a bracketed section. Encryption is
    // turned on, and the connection is refused by the server name before it connects.
    for (const char* dataSource : {"db;x", "db#x", "db x", "db]\n[global"}) {
        SCOPED_TRACE(dataSource);
        TMSConnection connection(nullptr);
        connection.SetServer(QString::fromLatin1(dataSource));
        connection.Options()->SetEncrypt(true);
        const QString message = DatabaseErrorOf([&] { connection.Connect(); });
        EXPECT_TRUE(message.startsWith("The server name '")) << message.toStdString();
    }
}

} // namespace
