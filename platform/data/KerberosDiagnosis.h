#pragma once

#include <QString>

// Windows authentication signs in with Kerberos here: the driver asks the
// user's ticket cache for a ticket to the server's service principal,
// MSSQLSvc/<server as named>:<port>, in the default realm. When it has none,
// it sends no login at all and says only that the connection failed; this
// finds out why, from the ticket cache and GSSAPI's own status.

enum class TKerberosFault {
    None,                    // a ticket for the service can be had
    NoTicket,                // the cache holds no ticket for the user
    TicketExpired,           // it holds one that has expired
    KdcUnreachable,          // no KDC of the realm answers
    UnknownServicePrincipal, // the KDC does not know the server's service principal
    Other,                   // another failure; Detail has GSSAPI's words
};

struct TKerberosStatus {
    QString ClientPrincipal;  // the ticket's user, "user@REALM"; empty without a ticket
    QString ServicePrincipal; // the one asked for; empty when the port is not known here
    TKerberosFault Fault = TKerberosFault::None;
    QString Detail;
};

// What the ticket cache and the KDC say about reaching the server that the
// OLE DB data source ADataSource names ("host", "host,port", "host\instance").
// Asks the KDC for a service ticket, as the driver does.
TKerberosStatus KerberosStatus(const QString& ADataSource);

// Why an integrated login to ADataSource failed, in words a site's
// administrator can act on, found from KerberosStatus and, for a server that
// refused a good ticket, from the server's own message in ADriverMessage.
// Empty when Kerberos is not what failed.
QString KerberosFailure(const QString& ADataSource, const QString& ADriverMessage);
