/*
 * Reads the diagnostic records that ODBC keeps on a handle and turns them into one error text.
 * ReadDiagnostics collects the records in order from the first; DiagnosticsMessage strips the
 * bracketed component names from each message with StripDriverPrefixes and drops empty and
 * repeated lines; RaiseDiagnostics throws the result as EDatabaseError.
 */
#include "platform/data/OdbcDiagnostics.h"

#include "platform/data/DatabaseError.h"

#include <QRegularExpression>
#include <QStringList>

std::vector<TOdbcDiagnostic> ReadDiagnostics(SQLSMALLINT AHandleType, SQLHANDLE AHandle) {
    std::vector<TOdbcDiagnostic> records;
    if (AHandle == SQL_NULL_HANDLE)
        return records;
    // Records are numbered from 1, and the loop ends at the first call that fails, as after the
    // last record, so a handle with no records gives an empty vector.
    for (SQLSMALLINT record = 1;; ++record) {
        char16_t state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // With no text buffer this call only reports the message length in characters, without the
        // terminator.
        SQLRETURN result =
            SQLGetDiagRecW(AHandleType, AHandle, record, reinterpret_cast<SQLWCHAR*>(state),
                           &native, nullptr, 0, &length);
        if (!Succeeded(result))
            break;
        // One more character for the terminator the driver writes: a length of 40 gives a buffer
        // of 41.
        std::vector<char16_t> text(size_t(length) + 1);
        result = SQLGetDiagRecW(AHandleType, AHandle, record, reinterpret_cast<SQLWCHAR*>(state),
                                &native, reinterpret_cast<SQLWCHAR*>(text.data()),
                                SQLSMALLINT(text.size()), &length);
        if (!Succeeded(result))
            break;
        // The message is capped at the buffer less its terminator in case the second call reports
        // a different length.
        records.push_back(
            {QString::fromUtf16(state, 5), int(native),
             QString::fromUtf16(text.data(), qMin<qsizetype>(length, text.size() - 1))});
    }
    return records;
}

QString StripDriverPrefixes(const QString& AMessage) {
    // Only the names of the components between the program and the server,
    // so that a server message that itself begins with a bracketed name
    // ("[tempdb].[dbo]...") keeps it.
    static const QRegularExpression prefix(
        QStringLiteral("^\\[(unixODBC|Driver Manager|FreeTDS|SQL Server|Microsoft|"
                       "ODBC SQL Server Driver|ODBC Driver \\d+ for SQL Server|"
                       "SQL Server Native Client [\\d.]+)\\]"),
        QRegularExpression::CaseInsensitiveOption);
    QString message = AMessage;
    // Prefixes are removed one at a time: "[unixODBC][FreeTDS][SQL Server]Invalid" takes three
    // passes and leaves "Invalid".
    for (;;) {
        const QRegularExpressionMatch match = prefix.match(message);
        if (!match.hasMatch())
            return message.trimmed();
        message.remove(0, match.capturedLength());
    }
}

QString DiagnosticsMessage(const std::vector<TOdbcDiagnostic>& ADiagnostics) {
    QStringList lines;
    for (const TOdbcDiagnostic& record : ADiagnostics) {
        const QString line = StripDriverPrefixes(record.Message);
        // Lines are compared after stripping, so the same server text reported through two records
        // appears once.
        if (!line.isEmpty() && !lines.contains(line))
            lines.append(line);
    }
    if (lines.isEmpty())
        return QStringLiteral("The database driver reported an error without a message");
    return lines.join(u'\n');
}

void RaiseDiagnostics(SQLSMALLINT AHandleType, SQLHANDLE AHandle) {
    throw EDatabaseError(DiagnosticsMessage(ReadDiagnostics(AHandleType, AHandle)));
}
