// The dataset's writing back: the statements that carry a posted or deleted
// record to the update table, and the re-read of a record before an edit.
#include "platform/data/DatabaseError.h"
#include "platform/data/MSConnection.h"
#include "platform/data/MSDataSet.h"
#include "platform/data/SqlScanner.h"

namespace {

// Gives the name used in error messages: the component's Name, or "The dataset" when it has none.
QString DataSetName(const QString& AName) {
    return AName.isEmpty() ? QStringLiteral("The dataset") : AName;
}

} // namespace

// True when KeyFields holds more than blanks, or when a field named UniqueKey exists. UpdateTarget
// still raises if a key named in KeyFields is not among the fields.
bool TCustomMSDataSet::HasRecordKey() const {
    return !FKeyFields.trimmed().isEmpty() || FindField(QStringLiteral("UniqueKey"));
}

// Collects what the record statements need. The table comes from UpdatingTable split into its
// parts, or else from the table after FROM in the SQL text. The field names follow the dataset's
// field order, and the key fields are turned into field indexes. For example, KeyFields "Id; Code"
// splits into "Id" and " Code", trims both, and gives the indexes of those two fields.
TUpdateTarget TCustomMSDataSet::UpdateTarget() const {
    TUpdateTarget target;
    target.TableName =
        FUpdatingTable.isEmpty() ? FindFromTableName(FSQL) : SplitObjectName(FUpdatingTable);
    // No table was found, or the last part, the table's own name, is empty; no statement could
    // name a table.
    if (target.TableName.isEmpty() || target.TableName.last().isEmpty())
        throw EDatabaseError(QStringLiteral("%1 cannot write changes to the server: its "
                                            "statement names no table after FROM")
                                 .arg(DataSetName(Name())));
    for (const std::unique_ptr<TField>& field : FFields)
        target.FieldNames.append(field->FieldName());
    // With KeyFields empty, the single key is UniqueKey, and the error below says so when that
    // field is missing.
    const QStringList keys = FKeyFields.isEmpty() ? QStringList{QStringLiteral("UniqueKey")}
                                                  : FKeyFields.split(u';', Qt::SkipEmptyParts);
    for (const QString& key : keys) {
        const TField* field = FindField(key.trimmed());
        if (!field)
            throw EDatabaseError(
                QStringLiteral("%1 cannot write changes to %2: the key field '%3' is not among "
                               "its fields%4")
                    .arg(DataSetName(Name()), target.TableName.last(), key.trimmed(),
                         FKeyFields.isEmpty() ? QStringLiteral(" (KeyFields names none)")
                                              : QString()));
        target.KeyFields.push_back(field->Index());
    }
    target.QuoteNames = FOptions->QuoteNames();
    return target;
}

// Runs the statement on the dataset's connection, connecting it first, and returns the execution
// with its row count and result.
TOdbcExecution TCustomMSDataSet::RunRecordStatement(TRecordStatement& AStatement) {
    TMSConnection& connection = CheckConnection();
    connection.Connect();
    return connection.Session().Execute(AStatement.Text, AStatement.Params);
}

void TCustomMSDataSet::ApplyRecordUpdate(TUpdateKind AKind) {
    const TUpdateTarget target = UpdateTarget();
    // The stored row at the cursor; when there are no rows, as when inserting into an empty
    // dataset, the edit buffer stands in. An insert does not use this row.
    const TOdbcRow& current = FRows.empty() ? FEditBuffer : FRows[size_t(FCurrent)];
    TRecordStatement statement;
    switch (AKind) {
    case TUpdateKind::ukModify:
        statement = BuildUpdateStatement(target, current, FEditBuffer);
        break;
    case TUpdateKind::ukInsert:
        statement = BuildInsertStatement(target, FEditBuffer);
        break;
    case TUpdateKind::ukDelete:
        statement = BuildDeleteStatement(target, current);
        break;
    }
    // Only an UPDATE with no changed field comes back empty. Nothing is sent and no count is
    // checked.
    if (statement.Text.isEmpty())
        return; // nothing changed
    // A negative count, when the server reported none, skips the check below. An insert is never
    // checked.
    const qint64 found = RunRecordStatement(statement).RowsAffected;
    // Another user may have changed the key or removed the record meanwhile;
    // a change that met no record, or more than one, is not a success.
    if (AKind != TUpdateKind::ukInsert && found >= 0 && found != 1)
        throw EDatabaseError(QStringLiteral("%1: the %2 met %3 records of %4 instead of one; "
                                            "the record was changed or deleted by another user, "
                                            "or its key fields do not identify it")
                                 .arg(DataSetName(Name()), AKind == TUpdateKind::ukDelete
                                                               ? QStringLiteral("delete")
                                                               : QStringLiteral("update"))
                                 .arg(found)
                                 .arg(target.TableName.last()));
}

// Does nothing on an empty dataset. Otherwise it selects the current record's fields by the stored
// row's key values and demands exactly one row back.
void TCustomMSDataSet::RefreshRecord() {
    CheckActive();
    if (FRows.empty())
        return;
    const TUpdateTarget target = UpdateTarget();
    TRecordStatement statement = BuildRefreshStatement(target, FRows[size_t(FCurrent)]);
    TOdbcResultSet result = RunRecordStatement(statement).Result;
    if (result.Rows.size() != 1)
        throw EDatabaseError(QStringLiteral("%1: the record to edit was found %2 times in %3 "
                                            "instead of once; it was changed or deleted by "
                                            "another user, or its key fields do not identify it")
                                 .arg(DataSetName(Name()))
                                 .arg(result.Rows.size())
                                 .arg(target.TableName.last()));
    // The read row goes through TrimVarCharValues before it is stored.
    TrimVarCharValues(result);
    // Only the stored row at the cursor is replaced; FEditBuffer is not touched here.
    FRows[size_t(FCurrent)] = std::move(result.Rows.front());
}
