#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Certificates made with openssl for one test program, in a scratch folder:
// a certificate authority of the tests; server certificates it signed, one
// for 127.0.0.1 and localhost and one for another name; and a self-signed
// server certificate for 127.0.0.1 and localhost that nobody trusts. Failing to make them throws
// std::runtime_error.
class TTestCertificates {
public:
    TTestCertificates();

    // The certificate authority's own certificate (PEM), to trust.
    QString AuthorityFile() const { return FDir.filePath(QStringLiteral("authority.pem")); }

    // The stand-in's arguments that make it present the signed certificate,
    // or the self-signed one, and optionally force encryption.
    QStringList SignedServer(bool AForceEncryption = false) const;
    QStringList SelfSignedServer(bool AForceEncryption = false) const;
    QStringList WrongNameServer() const;

private:
    // Makes the key and the certificate AName.key and AName.pem, signed by
    // the authority, with the extensions AExtensions.
    void Sign(const QString& AName, const QString& AExtensions) const;
    void OpenSsl(const QStringList& AArguments) const;
    QStringList ServerArguments(const QString& AName, bool AForceEncryption) const;

    QTemporaryDir FDir;
};
