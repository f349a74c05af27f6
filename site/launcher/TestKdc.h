#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A Kerberos realm of its own for one test program: MIT Kerberos's KDC run
// unprivileged from a scratch folder on a free loopback port, with a user
// principal that has a password. It points this process (and so the site
// stand-in it starts later) at the realm's configuration and at a private
// ticket cache through KRB5_CONFIG and KRB5CCNAME; nothing outside the scratch
// folder changes. Failing to set it up throws std::runtime_error.
class TTestKdc {
public:
    static inline const QString Realm = QStringLiteral("QUILLON.TEST");
    static inline const QString User = QStringLiteral("ada");
    static inline const QString Password = QStringLiteral("Kerberos-User-1");

    TTestKdc();
    ~TTestKdc();
    TTestKdc(const TTestKdc&) = delete;
    TTestKdc& operator=(const TTestKdc&) = delete;

    // User@Realm.
    static QString UserPrincipal() { return User + u'@' + Realm; }
    // The service principal the driver asks for to reach 127.0.0.1 at APort.
    static QString ServicePrincipal(int APort);

    // The keytab of the service principals added with their keys exported:
    // the site stand-in's --keytab.
    QString Keytab() const { return FDir.filePath(QStringLiteral("service.keytab")); }
    // Adds the service principal for 127.0.0.1 at APort to the realm, and its
    // keys to Keytab() when AExportKeys.
    void AddService(int APort, bool AExportKeys = true);

    // A fresh ticket for the user in the private cache, for ALifetime ("10h",
    // "3s"; the realm's longest when empty). The cache holds nothing else.
    void Kinit(const QString& ALifetime = {});
    // A ticket for the user that has expired: one of a second's lifetime,
    // waited out, and the realm's clock skew after it.
    void KinitExpired();
    // Empties the private ticket cache.
    void Kdestroy();

    // Stops the KDC, or starts it again on the same port.
    void Stop();
    void Start();

    // How long setting up the realm and starting its KDC took, in
    // milliseconds.
    qint64 StartMilliseconds() const { return FStartMilliseconds; }

private:
    // This process's environment with the realm's KDC settings, for the
    // KDC and its administration programs.
    QProcessEnvironment KdcEnvironment() const;
    QString Run(const QString& AProgram, const QStringList& AArguments,
                const QByteArray& AInput = {}) const;
    void WriteFile(const QString& AName, const QString& AText) const;

    QTemporaryDir FDir;
    int FPort = 0;
    QProcess FKdc;
    qint64 FStartMilliseconds = 0;
};
