/*
 * Diagnoses why Windows authentication through Kerberos fails by repeating, against the user's
 * ticket cache, the steps the driver takes. KerberosStatus derives the service principal from the
 * data source, acquires the default credentials, checks their lifetime and client name, then
 * starts a security context for that principal, which makes GSSAPI contact the KDC. FaultOf
 * classifies each failure and StatusText describes it. KerberosFailure turns the status, and the
 * driver's message when the Kerberos steps succeeded, into advice, or into empty text when it has
 * none.
 */
#include "platform/data/KerberosDiagnosis.h"

#include <QStringList>

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_krb5.h>
#include <krb5.h>

namespace {

// SQL Server's default port, which the driver uses when none is named.
constexpr int DefaultPort = 1433;

// The service principal the driver asks for: the server as named, not
// looked up, and its port; empty for a named instance, whose port only the
// server's browser service knows.
QString ServicePrincipalOf(const QString& ADataSource) {
    // For example, "tcp:db1,1500" gives "MSSQLSvc/db1:1500", "db1" gives "MSSQLSvc/db1:1433", and
    // "." gives "MSSQLSvc/localhost:1433".
    QString source = ADataSource.trimmed();
    if (source.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive))
        source = source.mid(4).trimmed();
    // A backslash marks a named instance such as db1\sales. Its port cannot be known here, so no
    // principal is returned.
    if (source.contains(u'\\'))
        return {};
    const qsizetype comma = source.indexOf(u',');
    QString host = (comma < 0 ? source : source.left(comma)).trimmed();
    if (host == u"." || host.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    // ok starts out true only when a port is named. A non-number after the comma, as in "db1,abc",
    // yields no principal rather than the default port.
    bool ok = comma >= 0;
    const int port = ok ? source.mid(comma + 1).trimmed().toInt(&ok) : DefaultPort;
    if (host.isEmpty() || (comma >= 0 && !ok))
        return {};
    return QStringLiteral("MSSQLSvc/%1:%2").arg(host).arg(port);
}

// GSSAPI's words for a status, major and minor.
QString StatusText(OM_uint32 AMajor, OM_uint32 AMinor) {
    QStringList texts;
    // The major code's text comes first, then the minor code's, all joined with ": " into one
    // line.
    for (const auto& [code, type] :
         {std::pair{AMajor, GSS_C_GSS_CODE}, {AMinor, GSS_C_MECH_CODE}}) {
        OM_uint32 context = 0;
        // gss_display_status may hand out a code's text in several pieces, leaving context nonzero
        // while more remain. A failing call ends the loop for that code and keeps the texts
        // already gathered.
        do {
            OM_uint32 minor = 0;
            gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
            if (GSS_ERROR(gss_display_status(&minor, code, type, GSS_C_NO_OID, &context, &text)))
                break;
            texts.append(
                QString::fromUtf8(static_cast<const char*>(text.value), qsizetype(text.length)));
            gss_release_buffer(&minor, &text);
        } while (context != 0);
    }
    return texts.join(QStringLiteral(": "));
}

TKerberosFault FaultOf(OM_uint32 AMajor, OM_uint32 AMinor) {
    // An expired-credentials routine error takes precedence over any minor code.
    if (GSS_ROUTINE_ERROR(AMajor) == GSS_S_CREDENTIALS_EXPIRED)
        return TKerberosFault::TicketExpired;
    switch (krb5_error_code(AMinor)) {
    case KRB5_CC_NOTFOUND:
    case KRB5_FCC_NOFILE:
    case KRB5_CC_NOSUPP:
        return TKerberosFault::NoTicket;
    case KRB5KRB_AP_ERR_TKT_EXPIRED:
        return TKerberosFault::TicketExpired;
    case KRB5_KDC_UNREACH:
    case KRB5_REALM_CANT_RESOLVE:
        return TKerberosFault::KdcUnreachable;
    case KRB5KDC_ERR_S_PRINCIPAL_UNKNOWN:
        return TKerberosFault::UnknownServicePrincipal;
    // An unmapped minor code still counts as no ticket when the major status says no credentials
    // were found.
    default:
        return GSS_ROUTINE_ERROR(AMajor) == GSS_S_NO_CRED ? TKerberosFault::NoTicket
                                                          : TKerberosFault::Other;
    }
}

// The display form of a GSSAPI name.
QString NameText(gss_name_t AName) {
    OM_uint32 minor = 0;
    gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
    if (GSS_ERROR(gss_display_name(&minor, AName, &text, nullptr)))
        return {};
    const QString name =
        QString::fromUtf8(static_cast<const char*>(text.value), qsizetype(text.length));
    gss_release_buffer(&minor, &text);
    return name;
}

// Owns the GSSAPI objects of one look at the cache and the KDC.
struct TGssObjects {
    gss_cred_id_t Credentials = GSS_C_NO_CREDENTIAL;
    gss_name_t Client = GSS_C_NO_NAME;
    gss_name_t Service = GSS_C_NO_NAME;
    gss_ctx_id_t Context = GSS_C_NO_CONTEXT;
    gss_buffer_desc Token = GSS_C_EMPTY_BUFFER;

    TGssObjects() = default;
    TGssObjects(const TGssObjects&) = delete;
    TGssObjects& operator=(const TGssObjects&) = delete;
    // Handles are released in the reverse order of acquisition. Deleting the copy operations keeps
    // two owners from releasing the same handles.
    ~TGssObjects() {
        OM_uint32 minor = 0;
        gss_release_buffer(&minor, &Token);
        if (Context != GSS_C_NO_CONTEXT)
            gss_delete_sec_context(&minor, &Context, GSS_C_NO_BUFFER);
        gss_release_name(&minor, &Service);
        gss_release_name(&minor, &Client);
        gss_release_cred(&minor, &Credentials);
    }
};

void SetFault(TKerberosStatus& AStatus, OM_uint32 AMajor, OM_uint32 AMinor) {
    AStatus.Fault = FaultOf(AMajor, AMinor);
    AStatus.Detail = StatusText(AMajor, AMinor);
}

QString RealmOf(const QString& APrincipal) {
    const qsizetype at = APrincipal.lastIndexOf(u'@');
    return at < 0 ? QString() : APrincipal.mid(at + 1);
}

} // namespace

TKerberosStatus KerberosStatus(const QString& ADataSource) {
    TKerberosStatus status;
    status.ServicePrincipal = ServicePrincipalOf(ADataSource);
    TGssObjects gss;
    OM_uint32 minor = 0;
    // Takes the default credentials for initiating from the user's ticket cache. A failure here is
    // classified by FaultOf, which for instance maps a missing cache file to NoTicket.
    OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, GSS_C_NO_OID_SET,
                                       GSS_C_INITIATE, &gss.Credentials, nullptr, nullptr);
    if (GSS_ERROR(major)) {
        SetFault(status, major, minor);
        return status;
    }
    // The lifetime first, alone: asked for the name of an expired ticket as
    // well, GSSAPI loses the name it made.
    OM_uint32 lifetime = 0;
    major = gss_inquire_cred(&minor, gss.Credentials, nullptr, &lifetime, nullptr, nullptr);
    if (GSS_ERROR(major)) {
        SetFault(status, major, minor);
        return status;
    }
    // A lifetime of zero means the ticket exists but has run out. The client name is not asked for
    // in that case.
    if (lifetime == 0) {
        status.Fault = TKerberosFault::TicketExpired;
        return status;
    }
    // Reading the client name is best effort. If it fails, ClientPrincipal stays empty and the
    // check goes on.
    if (!GSS_ERROR(
            gss_inquire_cred(&minor, gss.Credentials, &gss.Client, nullptr, nullptr, nullptr)))
        status.ClientPrincipal = NameText(gss.Client);
    // With no service principal, because of a named instance or an unreadable port, the KDC is not
    // asked and only the ticket's state is reported.
    if (status.ServicePrincipal.isEmpty())
        return status;
    const QByteArray service = status.ServicePrincipal.toUtf8();
    // The buffer points into service, which stays alive until the function returns and so outlasts
    // the import call.
    gss_buffer_desc serviceText{size_t(service.size()), const_cast<char*>(service.constData())};
    major = gss_import_name(&minor, &serviceText, GSS_KRB5_NT_PRINCIPAL_NAME, &gss.Service);
    // A first context step with no input token makes GSSAPI ask the KDC for a service ticket, so
    // an unreachable KDC or an unknown service principal shows up here. A continue-needed status
    // is not an error and counts as success.
    if (!GSS_ERROR(major))
        major = gss_init_sec_context(&minor, gss.Credentials, &gss.Context, gss.Service,
                                     const_cast<gss_OID>(gss_mech_krb5), GSS_C_MUTUAL_FLAG, 0,
                                     GSS_C_NO_CHANNEL_BINDINGS, GSS_C_NO_BUFFER, nullptr,
                                     &gss.Token, nullptr, nullptr);
    if (GSS_ERROR(major))
        SetFault(status, major, minor);
    return status;
}

// Each fault gets its own advice. The realm, taken after the last "@" of the client principal, is
// filled in where it is known.
QString KerberosFailure(const QString& ADataSource, const QString& ADriverMessage) {
    const TKerberosStatus status = KerberosStatus(ADataSource);
    const QString realm = RealmOf(status.ClientPrincipal);
    switch (status.Fault) {
    case TKerberosFault::NoTicket:
        return QStringLiteral("No Kerberos ticket: Windows authentication needs one. Sign in to "
                              "the domain or run kinit, then try again.");
    case TKerberosFault::TicketExpired:
        return QStringLiteral("The Kerberos ticket%1 has expired. Sign in to the domain again or "
                              "run kinit, then try again.")
            .arg(status.ClientPrincipal.isEmpty()
                     ? QString()
                     : QStringLiteral(" of ") + status.ClientPrincipal);
    case TKerberosFault::KdcUnreachable:
        return QStringLiteral("No Kerberos server (KDC) of the realm%1 can be reached. Check the "
                              "network, and the realm's KDC in the Kerberos configuration "
                              "(/etc/krb5.conf, or the file KRB5_CONFIG names).")
            .arg(realm.isEmpty() ? QString() : u' ' + realm);
    case TKerberosFault::UnknownServicePrincipal:
        return QStringLiteral("The Kerberos realm%1 does not know the server's service principal "
                              "%2. The site's administrator must register it for the account "
                              "the server runs as, or the connection string must name the "
                              "server as it is registered.")
            .arg(realm.isEmpty() ? QString() : u' ' + realm, status.ServicePrincipal);
    case TKerberosFault::Other:
        return QStringLiteral("Kerberos could not get a ticket for the server: %1")
            .arg(status.Detail);
    case TKerberosFault::None:
        break;
    }
    // The user's side is in order: the ticket reached the server, which
    // refused it (SQL Server's error 18452).
    if (!ADriverMessage.contains(QStringLiteral("untrusted domain")))
        return {};
    // When no service principal could be derived, the message speaks of "the server" instead.
    return QStringLiteral("The server refused the Kerberos ticket of %1 for %2: it holds no key "
                          "for that service principal. The site's administrator must give the "
                          "server's service account the principal's key; signing in again will "
                          "not help.")
        .arg(status.ClientPrincipal, status.ServicePrincipal.isEmpty()
                                         ? QStringLiteral("the server")
                                         : status.ServicePrincipal);
}
