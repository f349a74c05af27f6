#pragma once

#include "platform/data/OdbcSession.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a dataset writes its changes to: the update table, the names of the
// dataset's fields in order, and which of them identify a record.
struct TUpdateTarget {
    QStringList TableName;      // its parts: database, schema, table
    QStringList FieldNames;     // one per field of the dataset
    std::vector<int> KeyFields; // indexes into FieldNames, at least one
    bool QuoteNames = false;    // bracket every name
};

// One statement with ODBC markers ("?"); every value travels as a parameter.
struct TRecordStatement {
    QString Text; // empty: nothing to send
    std::vector<TOdbcParameter> Params;
};

// The statements that write one record's change to the update table and
// re-read it, found by the key fields' values before the change. A key whose
// value is null is matched with IS NULL.
//
// UPDATE sets only the fields whose value changed (no statement when none
// did); INSERT names only the fields that were given a value.
TRecordStatement BuildUpdateStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld,
                                      const TOdbcRow& ANew);
TRecordStatement BuildInsertStatement(const TUpdateTarget& ATarget, const TOdbcRow& ANew);
TRecordStatement BuildDeleteStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld);
// Selects the dataset's fields, in order, of the record.
TRecordStatement BuildRefreshStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld);

// "[name]" with every "]" inside doubled, as the server reads it.
QString BracketName(const QString& AName);
