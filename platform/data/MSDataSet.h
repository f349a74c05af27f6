#pragma once

#include "platform/components/Component.h"
#include "platform/data/MSFields.h"
#include "platform/data/MSParams.h"
#include "platform/data/MSUpdateStatements.h"
#include "platform/data/OdbcSession.h"
#include "platform/data/SqlScanner.h"

#include <QFlags>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TMSConnection;
class TCustomMSDataSet;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// When the dataset re-reads a record from the server. Only roBeforeEdit acts;
// the other two are kept so that stored descriptions that set them load.
enum class TRefreshOption { roAfterInsert = 0x1, roAfterUpdate = 0x2, roBeforeEdit = 0x4 };
Q_DECLARE_FLAGS(TRefreshOptions, TRefreshOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRefreshOptions)

class TMSDataSetOptions : public TPersistent {
public:
    explicit TMSDataSetOptions(TCustomMSDataSet* AOwner) : FOwner(AOwner) {}

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Trailing blanks are removed from values of variable-length text columns.
    bool TrimVarChar() const { return FTrimVarChar; }
    void SetTrimVarChar(bool AValue) { FTrimVarChar = AValue; }
    // Object names in the statements the dataset generates are quoted.
    bool QuoteNames() const { return FQuoteNames; }
    void SetQuoteNames(bool AValue) { FQuoteNames = AValue; }

    virtual void Assign(const TMSDataSetOptions& ASource);

protected:
    TCustomMSDataSet& Owner() const { return *FOwner; }

private:
    TCustomMSDataSet* FOwner;
    bool FTrimVarChar = false;
    bool FQuoteNames = false;
};

// A statement on a connection and, once open, the rows it returned: read
// whole on open and kept in memory, so that a record can be edited in place.
//
// Editing runs through the protected steps (InternalEdit, InternalInsert,
// InternalPost, InternalCancel, InternalDelete, InternalClose), which derived
// classes override around the inherited step. The public operations keep
// this order, which derived classes rely on: Edit runs InternalEdit only in the browse state on a
// non-empty dataset (an empty one inserts instead) and enters the edit state
// after it succeeded; Post and Cancel run their step while the state is still
// edit or insert, then return to browse; Delete in the insert state cancels
// instead, and fails on an empty dataset; Close runs InternalClose.
class TCustomMSDataSet : public TComponent {
public:
    using TOptionsFactory = std::function<std::unique_ptr<TMSDataSetOptions>(TCustomMSDataSet&)>;

    explicit TCustomMSDataSet(TComponent* AOwner);
    ~TCustomMSDataSet() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TMSConnection* Connection() const { return FConnection; }
    void SetConnection(TMSConnection* AValue);

    // Setting the text closes the dataset and rebuilds the parameters;
    // parameters whose names stay keep their settings and values.
    const QString& SQL() const { return FSQL; }
    void SetSQL(const QString& AValue);
    TParams& Params() { return FParams; }
    TParam& ParamByName(QStringView AName) const { return FParams.ParamByName(AName); }

    TMSDataSetOptions* Options() const { return FOptions.get(); }
    void SetOptions(TMSDataSetOptions* AOptions);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    TRefreshOptions RefreshOptions() const { return FRefreshOptions; }
    void SetRefreshOptions(TRefreshOptions AValue) { FRefreshOptions = AValue; }
    // The table changes are written to; empty: the table after FROM.
    const QString& UpdatingTable() const { return FUpdatingTable; }
    void SetUpdatingTable(const QString& AValue) { FUpdatingTable = AValue; }
    // The update table's own name, without database, schema or brackets.
    QString UpdateTableName() const;
    // The fields that identify a record, separated by ";"; empty: the field
    // UniqueKey, by which the suite's tables key their records.
    const QString& KeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& AValue) { FKeyFields = AValue; }

    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool AValue);
    // Runs the statement (connecting first) and reads its rows; a statement
    // without rows opens an empty dataset without fields.
    void Open();
    void Close();
    // Runs the statement without keeping rows; output parameters get values.
    void ExecSQL();
    // Rows the last statement changed, -1 when the server said nothing.
    qint64 RowsAffected() const { return FRowsAffected; }
    TDataSetState State() const { return FState; }

    int FieldCount() const { return int(FFields.size()); }
    TField& Fields(int AIndex) const { return *FFields.at(size_t(AIndex)); }
    TField* FindField(QStringView AFieldName) const;
    // Raises EDatabaseError "Field 'X' not found".
    TField& FieldByName(QStringView AFieldName) const;

    int RecordCount() const { return int(FRows.size()); }
    bool IsEmpty() const { return FRows.empty(); }
    // 1 for the first record; 0 when there is none.
    int RecNo() const { return FRows.empty() ? 0 : FCurrent + 1; }
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // Moving posts a changed record that is being edited or inserted first,
    // and cancels an unchanged one.
    void First();
    void Next();
    void Prior();
    void Last();

    void Edit();
    // Inserts a new record before the current one; a pending edit is first
    // posted when changed and cancelled when not, as when moving.
    void Insert();
    void Post();
    void Cancel();
    void Delete();

    void Loaded() override;

protected:
    TCustomMSDataSet(TComponent* AOwner, const TOptionsFactory& AOptions);

    enum class TUpdateKind { ukModify, ukInsert, ukDelete };

    virtual void InternalOpen();
    virtual void InternalClose();
    virtual void InternalEdit();
    virtual void InternalInsert();
    virtual void InternalPost();
    virtual void InternalCancel();
    virtual void InternalDelete();
    // Writes a change of the current record to the update table before the
    // rows in memory take it: an UPDATE or DELETE must meet exactly one
    // record, or it raises.
    virtual void ApplyRecordUpdate(TUpdateKind AKind);
    // Reads the current record again from the update table.
    void RefreshRecord();

    // Runs the statement with the parameters; output values go back to them.
    TOdbcExecution Execute();

private:
    friend class TField;
    friend class TMSConnection;

    Variant FieldValue(int AIndex) const;
    void SetFieldValue(int AIndex, const Variant& AValue);
    void CheckActive() const;
    void CheckBrowseMode();
    TMSConnection& CheckConnection() const;
    void ResetCursor();
    void TrimVarCharValues(TOdbcResultSet& AResult) const;
    // Whether a key identifies the current record: KeyFields, or a field
    // named UniqueKey.
    bool HasRecordKey() const;
    TUpdateTarget UpdateTarget() const;
    TOdbcExecution RunRecordStatement(TRecordStatement& AStatement);

    TMSConnection* FConnection = nullptr;
    QString FSQL;
    TParsedSQL FParsed;
    TParams FParams;
    std::unique_ptr<TMSDataSetOptions> FOptions;
    bool FReadOnly = false;
    TRefreshOptions FRefreshOptions;
    QString FUpdatingTable;
    QString FKeyFields;

    TDataSetState FState = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> FFields;
    std::vector<TOdbcRow> FRows;
    TOdbcRow FEditBuffer;
    bool FModified = false; // a field was set since the edit or insert began
    int FCurrent = 0;
    bool FEof = true;
    bool FBof = true;
    qint64 FRowsAffected = -1;
    bool FStreamedActive = false;
};
