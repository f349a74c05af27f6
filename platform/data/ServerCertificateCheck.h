#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QString>

// The FreeTDS driver checks a server's certificate only for a server it
// reaches through a section of its configuration file that names the
// certificate authorities to trust; its connection string has no key for
// that. So an encrypted connection that is to check the certificate reaches
// its server through a section of this process's own configuration file,
// which names the trust store (the file SSL_CERT_FILE names, or else the
// system's) and asks for the server's name in the certificate. The process
// points FREETDSCONF at that file; the driver still reads its other
// configuration files for every server the file has no section for.

// AOdbcConnectString, the driver's connection string for ASettings, as the
// connection uses it: when ASettings check the server's certificate, its
// Server and Port items give way to "Servername=" and a section of this
// process's configuration that reaches the same server checking its
// certificate. Raises EDatabaseError when the host or the trust store's path
// cannot be written into the driver's configuration.
QString WithServerCertificateCheck(const TConnectionSettings& ASettings,
                                   const QString& AOdbcConnectString);

// Whether a connection with ASettings checks its server's certificate: an
// encrypted one through the FreeTDS driver, unless it trusts the server's
// certificate as it is.
bool ChecksServerCertificate(const TConnectionSettings& ASettings);

// Why a connection with ASettings that failed was refused, when its server's
// certificate is what the check refused: a sentence that says what is wrong
// with the certificate. Empty when the server cannot be reached even without
// the check. Finds out by logging in again, without the check and without
// the name check, as a user with no password: nothing secret goes to a server
// that is not trusted.
QString CertificateRefusal(const TConnectionSettings& ASettings);
