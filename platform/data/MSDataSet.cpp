/*
 * Implements a dataset that reads a query's whole result into memory and lets the caller browse
 * and edit it. Open runs the SQL on the connection's session, builds one field per column and
 * keeps the rows in FRows. Navigation moves FCurrent between the rows and keeps FBof and FEof up
 * to date. Edit and Insert work on a copy of the record in FEditBuffer; Post sends it to the
 * server through ApplyRecordUpdate and only then writes it into FRows. Moving or inserting while
 * an edit is pending first posts a modified record or cancels an unmodified one.
 */
#include "platform/data/MSDataSet.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/EnumProperty.h"
#include "platform/data/MSConnection.h"

namespace {

// Marked noreturn, so FieldByName can end on a call to it without a return statement.
[[noreturn]] void Fail(const QString& AMessage) {
    throw EDatabaseError(AMessage);
}

void TrimTrailingBlanks(QString& AText) {
    qsizetype end = AText.size();
    // Only the space character is trimmed, not tabs or other whitespace. "ab  " becomes "ab", and
    // "   " becomes empty.
    while (end > 0 && AText[end - 1] == u' ')
        --end;
    AText.truncate(end);
}

} // namespace

// --- TMSDataSetOptions ---

const TClassInfo& TMSDataSetOptions::StaticClassInfo() {
    using T = TMSDataSetOptions;
    static const TClassInfo info{
        QStringLiteral("TMSDataSetOptions"),
        &TPersistent::StaticClassInfo(),
        {
            BooleanProperty<T>(QStringLiteral("TrimVarChar"), &T::TrimVarChar, &T::SetTrimVarChar),
            BooleanProperty<T>(QStringLiteral("QuoteNames"), &T::QuoteNames, &T::SetQuoteNames),
        },
        {},
    };
    return info;
}

void TMSDataSetOptions::Assign(const TMSDataSetOptions& ASource) {
    // Plain field copies, so assigning from itself is harmless.
    FTrimVarChar = ASource.FTrimVarChar;
    FQuoteNames = ASource.FQuoteNames;
}

// --- TCustomMSDataSet ---

const TClassInfo& TCustomMSDataSet::StaticClassInfo() {
    using T = TCustomMSDataSet;
    static const TClassInfo info{
        QStringLiteral("TCustomMSDataSet"),
        &TComponent::StaticClassInfo(),
        {
            ReferenceProperty<T, TMSConnection>(QStringLiteral("Connection"), &T::Connection,
                                                &T::SetConnection),
            TextProperty<T>(QStringLiteral("SQL"), &T::SQL, &T::SetSQL),
            ObjectProperty<T>(QStringLiteral("Options"), &T::Options),
            BooleanProperty<T>(QStringLiteral("ReadOnly"), &T::ReadOnly, &T::SetReadOnly),
            SetProperty<T>(QStringLiteral("RefreshOptions"), &T::RefreshOptions,
                           &T::SetRefreshOptions,
                           {QStringLiteral("roAfterInsert"), QStringLiteral("roAfterUpdate"),
                            QStringLiteral("roBeforeEdit")},
                           TRefreshOptions()),
            TextProperty<T>(QStringLiteral("UpdatingTable"), &T::UpdatingTable,
                            &T::SetUpdatingTable),
            TextProperty<T>(QStringLiteral("KeyFields"), &T::KeyFields, &T::SetKeyFields),
            BooleanProperty<T>(QStringLiteral("Active"), &T::Active, &T::SetActive),
        },
        {},
    };
    return info;
}

TCustomMSDataSet::TCustomMSDataSet(TComponent* AOwner)
    : TCustomMSDataSet(AOwner, [](TCustomMSDataSet& ADataSet) {
          // The factory lets a derived dataset supply a subclass of TMSDataSetOptions, built once
          // the dataset exists.
          return std::make_unique<TMSDataSetOptions>(&ADataSet);
      }) {}

TCustomMSDataSet::TCustomMSDataSet(TComponent* AOwner, const TOptionsFactory& AOptions)
    : TComponent(AOwner), FOptions(AOptions(*this)) {}

TCustomMSDataSet::~TCustomMSDataSet() {
    // Unregistering keeps the connection's client list free of a pointer to a destroyed dataset.
    // When the connection is destroyed first, it has already set FConnection to null.
    if (FConnection)
        FConnection->UnregisterClient(this);
}

void TCustomMSDataSet::SetConnection(TMSConnection* AValue) {
    if (AValue == FConnection)
        return;
    // The dataset is closed before the switch, so rows read through the old connection never
    // remain open on the new one.
    Close();
    if (FConnection)
        FConnection->UnregisterClient(this);
    FConnection = AValue;
    if (FConnection)
        FConnection->RegisterClient(this);
}

void TCustomMSDataSet::SetSQL(const QString& AValue) {
    if (AValue == FSQL)
        return;
    // A new text closes the dataset and re-parses its parameters. Setting the same text keeps an
    // open dataset open.
    Close();
    FParsed = ParseSQLParams(AValue);
    FParams.Update(FParsed);
    FSQL = AValue;
}

void TCustomMSDataSet::SetOptions(TMSDataSetOptions* AOptions) {
    if (AOptions && AOptions != FOptions.get())
        FOptions->Assign(*AOptions);
}

QString TCustomMSDataSet::UpdateTableName() const {
    // An explicit UpdatingTable takes precedence; otherwise the table is taken from the SQL's FROM
    // clause.
    return FUpdatingTable.isEmpty() ? FindFromTable(FSQL) : FUpdatingTable;
}

void TCustomMSDataSet::SetActive(bool AValue) {
    if (ComponentState().testFlag(TComponentStateFlag::csLoading)) {
        FStreamedActive = AValue;
        return;
    }
    if (AValue)
        Open();
    else
        Close();
}

void TCustomMSDataSet::Loaded() {
    TComponent::Loaded();
    const bool designing = ComponentState().testFlag(TComponentStateFlag::csDesigning);
    // Without a connection nothing holds the dataset back, so a dataset stored as open is
    // reopened.
    const bool keep = !FConnection || FConnection->Options()->KeepDesignConnected();
    if (FStreamedActive && (designing || keep))
        Open();
    FStreamedActive = false;
}

TMSConnection& TCustomMSDataSet::CheckConnection() const {
    if (!FConnection)
        Fail(QStringLiteral("%1: Connection is not defined").arg(Name()));
    return *FConnection;
}

TOdbcExecution TCustomMSDataSet::Execute() {
    TMSConnection& connection = CheckConnection();
    // Parameters are bound before connecting. After execution, TakeOutputs copies the server's
    // output values back into FParams.
    std::vector<TOdbcParameter> bound = FParams.Bind(FParsed.MarkerNames);
    connection.Connect();
    TOdbcExecution execution = connection.Session().Execute(FParsed.OdbcText, bound);
    FParams.TakeOutputs(FParsed.MarkerNames, bound);
    FRowsAffected = execution.RowsAffected;
    return execution;
}

void TCustomMSDataSet::Open() {
    if (Active())
        return;
    InternalOpen();
    // The state becomes browse only after InternalOpen returns, so a failing query leaves the
    // dataset inactive.
    FState = TDataSetState::dsBrowse;
    ResetCursor();
}

void TCustomMSDataSet::InternalOpen() {
    TOdbcResultSet result = Execute().Result;
    TrimVarCharValues(result);
    // Each field is given its column index, which FieldValue uses to read from the row or the edit
    // buffer.
    FFields.clear();
    for (size_t i = 0; i < result.Columns.size(); ++i) {
        const TOdbcColumn& column = result.Columns[i];
        FFields.push_back(
            std::make_unique<TField>(*this, int(i), column.Name, column.DataType, column.Size));
    }
    FRows = std::move(result.Rows);
}

void TCustomMSDataSet::TrimVarCharValues(TOdbcResultSet& AResult) const {
    if (!FOptions->TrimVarChar())
        return;
    // Sized VARCHAR(n) and NVARCHAR(n) only: (MAX) text is long text, whose
    // trailing blanks are data (a record's blank filler).
    for (size_t column = 0; column < AResult.Columns.size(); ++column)
        if (AResult.Columns[column].VarLengthText && AResult.Columns[column].Size > 0)
            for (TOdbcRow& row : AResult.Rows)
                if (row[column].VarType() == TVarType::varOleStr) {
                    QString text = row[column].AsString();
                    TrimTrailingBlanks(text);
                    row[column] = Variant(std::move(text));
                }
}

void TCustomMSDataSet::Close() {
    if (!Active())
        return;
    InternalClose();
    FState = TDataSetState::dsInactive;
}

void TCustomMSDataSet::InternalClose() {
    FRows.clear();
    FEditBuffer.clear();
    FFields.clear();
    FCurrent = 0;
    // With no rows, both ends are reported, as for an empty result.
    FEof = FBof = true;
}

void TCustomMSDataSet::ExecSQL() {
    Execute();
}

TField* TCustomMSDataSet::FindField(QStringView AFieldName) const {
    // The comparison ignores case and the first match wins, so "NAME" finds a field named "Name".
    for (const std::unique_ptr<TField>& field : FFields)
        if (field->FieldName().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField& TCustomMSDataSet::FieldByName(QStringView AFieldName) const {
    if (TField* field = FindField(AFieldName))
        return *field;
    Fail(QStringLiteral("Field '%1' not found").arg(AFieldName));
}

Variant TCustomMSDataSet::FieldValue(int AIndex) const {
    // During an edit or insert, reads come from the buffer, so unposted changes are visible. The
    // at() call throws std::out_of_range for a bad index.
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return FEditBuffer.at(size_t(AIndex));
    // An empty result yields null for every field rather than failing.
    if (FRows.empty())
        return Variant::Null();
    return FRows[size_t(FCurrent)].at(size_t(AIndex));
}

void TCustomMSDataSet::SetFieldValue(int AIndex, const Variant& AValue) {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        Fail(QStringLiteral("Dataset not in edit or insert mode"));
    FEditBuffer.at(size_t(AIndex)) = AValue;
    // Any assignment marks the record as modified, even one that writes the value already there.
    FModified = true;
}

void TCustomMSDataSet::CheckActive() const {
    if (!Active())
        Fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Leaving a record that is being edited or inserted: a changed one is posted
// (its errors pass on and the edit stays), an unchanged one is cancelled, so
// that moving on never drops a change unnoticed.
void TCustomMSDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    if (FModified)
        Post();
    else
        Cancel();
}

void TCustomMSDataSet::ResetCursor() {
    FCurrent = 0;
    FBof = true;
    FEof = FRows.empty();
}

void TCustomMSDataSet::First() {
    CheckBrowseMode();
    ResetCursor();
}

void TCustomMSDataSet::Next() {
    CheckBrowseMode();
    FBof = false;
    // At the last row the cursor stays put and only FEof is set. Example: with 3 rows at index 2,
    // FCurrent stays 2 and FEof becomes true.
    if (FCurrent + 1 < int(FRows.size()))
        ++FCurrent;
    else
        FEof = true;
}

void TCustomMSDataSet::Prior() {
    CheckBrowseMode();
    FEof = false;
    if (FCurrent > 0)
        --FCurrent;
    else
        FBof = true;
}

void TCustomMSDataSet::Last() {
    CheckBrowseMode();
    // With no rows this gives FCurrent 0, with both FBof and FEof true.
    FCurrent = qMax(0, int(FRows.size()) - 1);
    FEof = true;
    FBof = FRows.empty();
}

void TCustomMSDataSet::Edit() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    if (FReadOnly)
        Fail(QStringLiteral("Cannot modify a read-only dataset"));
    // Editing an empty dataset starts an insert instead, because there is no row to copy.
    if (FRows.empty()) {
        Insert();
        return;
    }
    InternalEdit();
    FModified = false;
    FState = TDataSetState::dsEdit;
}

void TCustomMSDataSet::InternalEdit() {
    // A record no key identifies cannot be read again; it is edited as read.
    if (FRefreshOptions.testFlag(TRefreshOption::roBeforeEdit) && HasRecordKey())
        RefreshRecord();
    // The copy is taken after any refresh, so the edit starts from the values just read back.
    FEditBuffer = FRows[size_t(FCurrent)];
}

void TCustomMSDataSet::Insert() {
    CheckActive();
    if (FReadOnly)
        Fail(QStringLiteral("Cannot modify a read-only dataset"));
    // A pending edit or insert is posted or cancelled before the new blank record starts.
    CheckBrowseMode();
    InternalInsert();
    FModified = false;
    FState = TDataSetState::dsInsert;
}

void TCustomMSDataSet::InternalInsert() {
    FEditBuffer.assign(FFields.size(), Variant::Null());
}

void TCustomMSDataSet::Post() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    InternalPost();
    FEditBuffer.clear();
    FState = TDataSetState::dsBrowse;
}

void TCustomMSDataSet::InternalPost() {
    if (FState == TDataSetState::dsEdit) {
        // The server update runs first. If it throws, FRows is unchanged and Post leaves the state
        // as edit, so the change can be corrected and posted again.
        ApplyRecordUpdate(TUpdateKind::ukModify);
        FRows[size_t(FCurrent)] = FEditBuffer;
    } else {
        ApplyRecordUpdate(TUpdateKind::ukInsert);
        FCurrent = qMin(FCurrent, int(FRows.size()));
        // The new record goes in before the current row and becomes the current row. Example: on
        // an empty dataset FCurrent is 0, so it becomes row 0.
        FRows.insert(FRows.begin() + FCurrent, FEditBuffer);
        FEof = FBof = false;
    }
}

void TCustomMSDataSet::Cancel() {
    // No active check is needed here: a closed dataset is never in edit or insert state, so this
    // simply returns.
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    InternalCancel();
    FEditBuffer.clear();
    FState = TDataSetState::dsBrowse;
}

void TCustomMSDataSet::InternalCancel() {}

void TCustomMSDataSet::Delete() {
    CheckActive();
    // Deleting during an insert discards the unposted record; no row is removed.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FRows.empty())
        Fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (FReadOnly)
        Fail(QStringLiteral("Cannot modify a read-only dataset"));
    InternalDelete();
    FEditBuffer.clear();
    FState = TDataSetState::dsBrowse;
}

void TCustomMSDataSet::InternalDelete() {
    ApplyRecordUpdate(TUpdateKind::ukDelete);
    FRows.erase(FRows.begin() + FCurrent);
    // The cursor stays on the same index, or moves to the new last row. Example: deleting index 2
    // of 3 rows leaves 2 rows and FCurrent 1. Deleting the only row leaves FCurrent 0 and FEof
    // true.
    FCurrent = qMin(FCurrent, qMax(0, int(FRows.size()) - 1));
    FEof = FRows.empty();
}
