#pragma once

#include <QString>
#include <QStringList>

// An SQL text with its named parameters replaced by ODBC markers.
struct TParsedSQL {
    QString OdbcText;           // every ":Name" replaced by "?"
    QStringList MarkerNames;    // the name of each marker, in order; a name may repeat
    bool HasReturnSlot = false; // "{? = CALL ...}": the first marker is the return value
};

// Finds the parameters of ASQL: a colon followed
// by a name (letters, digits, "_"). "::" and colons inside quotes ('...',
// "..."), brackets ([...]) or comments (-- and /* */) are left as written.
TParsedSQL ParseSQLParams(const QString& ASQL);

// The table the first top-level FROM of ASQL names, without schema, database
// or brackets; empty when there is none.
QString FindFromTable(const QString& ASQL);
// The whole name after that FROM, one entry per part (database, schema,
// table) without brackets; empty when there is none.
QStringList FindFromTableName(const QString& ASQL);
// The parts of a dotted object name such as "[RMS].dbo.Officer".
QStringList SplitObjectName(QStringView AName);
