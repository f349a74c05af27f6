#pragma once

#include <QString>

// The OLE DB provider a connection names; every one of them reaches SQL
// Server (here through the FreeTDS ODBC driver) except the Compact editions,
// whose database files cannot be opened over the network.
enum class TOLEDBProvider { prAuto, prSQL, prNativeClient, prCompact };
enum class TCompactVersion { cvAuto, cv30, cv35, cv40 };
enum class TNativeClientVersion { ncAuto, nc2005, nc2008, nc2012 };

// auServer: a user name and password of the server; auWindows: the user's
// own login (Kerberos).
enum class TMSAuthentication { auServer, auWindows };

// Everything a connection string can name, at the defaults that an empty
// connection string leaves.
struct TConnectionSettings {
    TOLEDBProvider Provider = TOLEDBProvider::prAuto;
    TCompactVersion CompactVersion = TCompactVersion::cvAuto;
    TNativeClientVersion NativeClientVersion = TNativeClientVersion::ncAuto;
    QString Server;
    QString Database;
    TMSAuthentication Authentication = TMSAuthentication::auServer;
    QString Username;
    QString Password;
    int ConnectionTimeout = 15; // seconds, as the SQL Server providers have it
    bool Encrypt = false;
    bool TrustServerCertificate = false; // an encrypted connection then takes any certificate
    QString ApplicationName;
    QString WorkstationID;
    QString Driver; // an ODBC driver named by the text itself; empty: by the provider

    bool operator==(const TConnectionSettings&) const = default;
};
