/*
 * Runs the openssl command line in a temporary folder to make a test authority and three server
 * key and certificate pairs, then hands out server options that point at one pair. The authority
 * must be made first, because Sign uses its key and certificate for "signed" and "wrong-name"; the
 * self-signed pair needs nothing else. Any openssl run that fails or takes over thirty seconds
 * throws with its arguments and output.
 */
#include "site/launcher/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace {
constexpr int OpenSslTimeoutMs = 30000;
// The names a client connects with, so that hostname checks pass for these certificates.
const QString ServerNames = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");

// An elliptic-curve key: quick to make, and every TLS 1.2 client takes it.
QStringList NewKey(const QString& AKeyFile) {
    // -nodes leaves the private key unencrypted, so the server reads it without a passphrase.
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            AKeyFile};
}
} // namespace

TTestCertificates::TTestCertificates() {
    if (!FDir.isValid())
        throw std::runtime_error("test certificates: no scratch folder");
    const auto file = [&](const char* AName) { return FDir.filePath(QLatin1StringView(AName)); };
    const QStringList days{QStringLiteral("-days"), QStringLiteral("2")};

    OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
            NewKey(file("authority.key")) + days +
            QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=Quillon Test Authority"),
                        QStringLiteral("-out"), AuthorityFile()});

    Sign(QStringLiteral("signed"), ServerNames);
    // Signed by the test authority but naming another host, so a client that checks names refuses
    // it.
    Sign(QStringLiteral("wrong-name"), QStringLiteral("subjectAltName=DNS:elsewhere.example"));

    // Without a signing request, -addext puts the names straight into the self-signed certificate.
    OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
            NewKey(file("self-signed.key")) + days +
            QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                        QStringLiteral("-addext"), ServerNames, QStringLiteral("-out"),
                        file("self-signed.pem")});
}

void TTestCertificates::Sign(const QString& AName, const QString& AExtensions) const {
    const auto file = [&](const char* ASuffix) { return FDir.filePath(AName + ASuffix); };
    OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + NewKey(file(".key")) +
            QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + AName,
                        QStringLiteral("-out"), file(".csr")});
    // x509 -req gets the extensions through -extfile, so they are written to a file and closed
    // before openssl reads them.
    QFile extensions(file(".ext"));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(AExtensions.toUtf8()) < 0)
        throw std::runtime_error("test certificates: cannot write an extensions file");
    extensions.close();
    // -CAcreateserial makes the authority's serial-number file on first use.
    OpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), file(".csr"),
             QStringLiteral("-CA"), AuthorityFile(), QStringLiteral("-CAkey"),
             FDir.filePath(QStringLiteral("authority.key")), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-extfile"), file(".ext"), QStringLiteral("-days"), QStringLiteral("2"),
             QStringLiteral("-out"), file(".pem")});
}

void TTestCertificates::OpenSsl(const QStringList& AArguments) const {
    QProcess openssl;
    // Merged channels put openssl's error text into the exception message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), AArguments);
    if (!openssl.waitForFinished(OpenSslTimeoutMs) ||
        openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error(("test certificates: openssl " + AArguments.join(u' ') +
                                  " failed: " + openssl.errorString() + "\n" +
                                  QString::fromLocal8Bit(openssl.readAll()))
                                     .toStdString());
}

// For example, "signed" gives --certificate signed.pem --key signed.key, plus --force-encryption
// when asked.
QStringList TTestCertificates::ServerArguments(const QString& AName, bool AForceEncryption) const {
    QStringList arguments{QStringLiteral("--certificate"), FDir.filePath(AName + ".pem"),
                          QStringLiteral("--key"), FDir.filePath(AName + ".key")};
    if (AForceEncryption)
        arguments.append(QStringLiteral("--force-encryption"));
    return arguments;
}

QStringList TTestCertificates::SignedServer(bool AForceEncryption) const {
    return ServerArguments(QStringLiteral("signed"), AForceEncryption);
}

QStringList TTestCertificates::WrongNameServer() const {
    return ServerArguments(QStringLiteral("wrong-name"), false);
}

QStringList TTestCertificates::SelfSignedServer(bool AForceEncryption) const {
    return ServerArguments(QStringLiteral("self-signed"), AForceEncryption);
}
