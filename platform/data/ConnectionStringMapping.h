#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QString>

// OLE DB connection strings ("Provider=SQLOLEDB.1;Data Source=host,1433;...")
// and the ODBC connection strings the FreeTDS driver takes.

// The settings an OLE DB connection string names, over the defaults. Names
// compare without regard to letter case; a value may be quoted with ' or "
// (a doubled quote inside stands for one). Keys the driver has no use for
// (Persist Security Info, Auto Translate, ...) are dropped. Raises
// EDatabaseError for an item without "=", an unknown provider, or a value a
// key cannot take; the message names the key and never shows a password.
TConnectionSettings ParseOleDbConnectString(const QString& AText);

// The OLE DB connection string of ASettings, naming what differs from the
// defaults.
QString ComposeOleDbConnectString(const TConnectionSettings& ASettings);

// The ODBC connection string for ASettings; the login's time limit is not in
// it (see TOdbcSession::Connect). Raises EDatabaseError when no server is
// named, the server's port is not a number, the provider cannot reach a
// server, the Driver is not one registered with the driver manager, or a
// value holds a NUL character or what the driver cannot read back (both ";"
// and "}").
QString OdbcConnectString(const TConnectionSettings& ASettings);

// The text of a Provider key for a provider and its versions.
QString ProviderText(TOLEDBProvider AProvider, TCompactVersion ACompact,
                     TNativeClientVersion ANativeClient);

// What a password is shown as wherever a connection string is shown.
inline const QString MaskedPassword = QStringLiteral("***");

// ASettings with the password, if any, replaced by MaskedPassword: for
// showing a connection string, OLE DB or ODBC, without its secret.
TConnectionSettings WithoutPassword(TConnectionSettings ASettings);
