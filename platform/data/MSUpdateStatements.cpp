/*
 * Builds the statements a dataset sends for one record. Names are bracketed when QuoteNames is
 * set, and every value travels as a "?" parameter in the order its marker appears. UPDATE, DELETE
 * and the refresh SELECT end in a WHERE on the key fields' old values.
 */
#include "platform/data/MSUpdateStatements.h"

namespace {

QString Name(const TUpdateTarget& ATarget, const QString& AName) {
    return ATarget.QuoteNames ? BracketName(AName) : AName;
}

// Joins the parts with dots and leaves an empty part empty. ["db", "", "t"] with QuoteNames gives
// "[db]..[t]".
QString TableName(const TUpdateTarget& ATarget) {
    QStringList parts;
    for (const QString& part : ATarget.TableName)
        parts.append(part.isEmpty() ? part : Name(ATarget, part)); // "db..table" keeps its gap
    return parts.join(u'.');
}

// Binds under the field's name. An empty variant is sent as null; direction and type keep their
// defaults.
void AddParam(TRecordStatement& AStatement, const QString& AFieldName, const Variant& AValue) {
    TOdbcParameter param;
    param.Name = AFieldName;
    param.Value = AValue.IsEmpty() ? Variant::Null() : AValue;
    AStatement.Params.push_back(std::move(param));
}

// Its parameters come after any already added, such as an UPDATE's SET values, so they follow the
// marker order. A null key is tested with IS NULL and takes no parameter, since "= ?" with a null
// matches no row under standard SQL null rules.
void AppendKeyCondition(TRecordStatement& AStatement, const TUpdateTarget& ATarget,
                        const TOdbcRow& AOld) {
    QStringList conditions;
    for (int key : ATarget.KeyFields) {
        const QString& field = ATarget.FieldNames.at(key);
        const Variant& value = AOld.at(size_t(key));
        if (value.IsClear()) {
            conditions.append(Name(ATarget, field) + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(Name(ATarget, field) + QStringLiteral(" = ?"));
            AddParam(AStatement, field, value);
        }
    }
    AStatement.Text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

// Turns "a]b" into "[a]]b]".
QString BracketName(const QString& AName) {
    return u'[' + QString(AName).replace(u']', QStringLiteral("]]")) + u']';
}

// Compares the old and new rows field by field. For fields Id, Name and Qty where only Qty changed
// from 3 to 5, the result is "UPDATE T SET Qty = ? WHERE Id = ?" with parameters 5 and the old Id.
TRecordStatement BuildUpdateStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld,
                                      const TOdbcRow& ANew) {
    TRecordStatement statement;
    QStringList assignments;
    for (qsizetype i = 0; i < ATarget.FieldNames.size(); ++i) {
        if (AOld.at(size_t(i)) == ANew.at(size_t(i)))
            continue;
        assignments.append(Name(ATarget, ATarget.FieldNames[i]) + QStringLiteral(" = ?"));
        AddParam(statement, ATarget.FieldNames[i], ANew.at(size_t(i)));
    }
    if (assignments.isEmpty())
        return {};
    statement.Text = QStringLiteral("UPDATE ") + TableName(ATarget) + QStringLiteral(" SET ") +
                     assignments.join(QStringLiteral(", "));
    AppendKeyCondition(statement, ATarget, AOld);
    return statement;
}

// Clear values are left out so those columns take what the server supplies. With Id clear and Name
// "x" the result is "INSERT INTO T (Name) VALUES (?)"; with every value clear it is "INSERT INTO T
// DEFAULT VALUES".
TRecordStatement BuildInsertStatement(const TUpdateTarget& ATarget, const TOdbcRow& ANew) {
    TRecordStatement statement;
    QStringList columns;
    for (qsizetype i = 0; i < ATarget.FieldNames.size(); ++i) {
        if (ANew.at(size_t(i)).IsClear())
            continue;
        columns.append(Name(ATarget, ATarget.FieldNames[i]));
        AddParam(statement, ATarget.FieldNames[i], ANew.at(size_t(i)));
    }
    statement.Text = QStringLiteral("INSERT INTO ") + TableName(ATarget);
    if (columns.isEmpty())
        statement.Text += QStringLiteral(" DEFAULT VALUES");
    else
        statement.Text +=
            QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(") VALUES (") +
            QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    return statement;
}

// Deletes by the key values of the row as it was read.
TRecordStatement BuildDeleteStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld) {
    TRecordStatement statement;
    statement.Text = QStringLiteral("DELETE FROM ") + TableName(ATarget);
    AppendKeyCondition(statement, ATarget, AOld);
    return statement;
}

// Selects every field in dataset order so the row read back lines up with the stored row.
TRecordStatement BuildRefreshStatement(const TUpdateTarget& ATarget, const TOdbcRow& AOld) {
    TRecordStatement statement;
    QStringList columns;
    for (const QString& field : ATarget.FieldNames)
        columns.append(Name(ATarget, field));
    statement.Text = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM ") + TableName(ATarget);
    AppendKeyCondition(statement, ATarget, AOld);
    return statement;
}
