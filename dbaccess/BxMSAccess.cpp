/*
 * Implements the suite's query classes. TBxMSDataSetOptions sets two defaults. TBxCustomMSQuery
 * wraps the dataset's internal edit, delete, post, cancel and close steps with the record-lock
 * functions of BxRecordLocks. TBxMSQuery adds older properties that are only checked after
 * loading. FLockTableName holds the lock's name from AcquireLock to ReleaseLock, and FLockSession
 * records which connection session made it, so a release on another session only forgets the name.
 * Each StaticClassInfo builds its description once, as a function-local static.
 */
#include "dbaccess/BxMSAccess.h"

#include "platform/data/EnumProperty.h"
#include "platform/data/MSConnection.h"

// --- TBxMSDataSetOptions ---

TBxMSDataSetOptions::TBxMSDataSetOptions(TCustomMSDataSet* AOwner) : TMSDataSetOptions(AOwner) {
    // Both are set to true, the same defaults the class description registers for them.
    SetTrimVarChar(true);
    SetQuoteNames(true);
}

const TClassInfo& TBxMSDataSetOptions::StaticClassInfo() {
    using T = TBxMSDataSetOptions;
    static const TClassInfo info{
        QStringLiteral("TBxMSDataSetOptions"),
        &TMSDataSetOptions::StaticClassInfo(),
        {
            BooleanProperty<T>(QStringLiteral("TrimVarChar"), &T::TrimVarChar, &T::SetTrimVarChar,
                               true),
            BooleanProperty<T>(QStringLiteral("QuoteNames"), &T::QuoteNames, &T::SetQuoteNames,
                               true),
        },
        {},
    };
    return info;
}

// --- TBxCustomMSQuery ---

TBxCustomMSQuery::TBxCustomMSQuery(TComponent* AOwner)
    : TMSQuery(AOwner, [](TCustomMSDataSet& ADataSet) {
          // The options factory gives every query of this class TBxMSDataSetOptions instead of the
          // base options.
          return std::make_unique<TBxMSDataSetOptions>(&ADataSet);
      }) {
    // roBeforeEdit re-reads the record from the server before each edit.
    SetRefreshOptions(TRefreshOption::roBeforeEdit);
}

TBxCustomMSQuery::~TBxCustomMSQuery() {
    // Closing gives back a lock an edit still holds, through InternalClose.
    Close();
}

const TClassInfo& TBxCustomMSQuery::StaticClassInfo() {
    using T = TBxCustomMSQuery;
    static const TClassInfo info{
        QStringLiteral("TBxCustomMSQuery"),
        &TMSQuery::StaticClassInfo(),
        {
            BooleanProperty<T>(QStringLiteral("RecordLocksMake"), &T::RecordLocksMake,
                               &T::SetRecordLocksMake, true),
            BooleanProperty<T>(QStringLiteral("RecordLocksCheck"), &T::RecordLocksCheck,
                               &T::SetRecordLocksMake, true),
            SetProperty<T>(QStringLiteral("RefreshOptions"), &T::RefreshOptions,
                           &T::SetRefreshOptions,
                           {QStringLiteral("roAfterInsert"), QStringLiteral("roAfterUpdate"),
                            QStringLiteral("roBeforeEdit")},
                           TRefreshOptions(TRefreshOption::roBeforeEdit)),
            TextProperty<T>(QStringLiteral("BxVersion"), &T::BxVersion, nullptr),
        },
        {},
    };
    return info;
}

bool TBxCustomMSQuery::IsLocked() {
    // Without locks the query never probes; CheckRecordLock then tries an edit.
    return FRecordLocksMake && CheckRecordLock(*this);
}

void TBxCustomMSQuery::AcquireLock() {
    AcquireRecordLock(*this, FLockTableName, FRecordLocksMake);
    // The name stays empty when no lock was made (locks off, no connection, or no UniqueKey
    // field), and then no session is recorded.
    if (!FLockTableName.isEmpty())
        FLockSession = Connection()->SessionNumber();
}

void TBxCustomMSQuery::ReleaseLock() {
    // The lock ended with the session that created it. Dropping the table by
    // name on a later session would drop the lock another program has
    // taken since.
    const TMSConnection* connection = Connection();
    // A lost connection or a new session means the table already went with the session that
    // created it, so only the name is forgotten.
    if (FRecordLocksMake && !FLockTableName.isEmpty() && connection &&
        (!connection->Connected() || connection->SessionNumber() != FLockSession)) {
        FLockTableName.clear();
        return;
    }
    ReleaseRecordLock(*this, FLockTableName, FRecordLocksMake);
}

void TBxCustomMSQuery::InternalEdit() {
    AcquireLock();
    // If the edit itself fails, the lock just taken is dropped, so no record stays locked by an
    // edit that never began.
    try {
        TMSQuery::InternalEdit();
    } catch (...) {
        ReleaseLock();
        throw;
    }
}

void TBxCustomMSQuery::InternalDelete() {
    // Deleting the record this query edits: it holds the record's lock
    // already, and taking it again would meet that very lock. A failed
    // delete leaves the lock to the edit, which goes on.
    if (State() == TDataSetState::dsEdit && !FLockTableName.isEmpty()) {
        TMSQuery::InternalDelete();
        ReleaseLock();
        return;
    }
    AcquireLock();
    try {
        TMSQuery::InternalDelete();
    } catch (...) {
        ReleaseLock();
        throw;
    }
    ReleaseLock();
}

void TBxCustomMSQuery::InternalPost() {
    // A failed post keeps the lock: the edit goes on.
    TMSQuery::InternalPost();
    // Only an edit took a lock; posting an inserted record leaves nothing to release.
    if (State() == TDataSetState::dsEdit)
        ReleaseLock();
}

void TBxCustomMSQuery::InternalCancel() {
    TMSQuery::InternalCancel();
    // As in InternalPost, a cancelled insert held no lock.
    if (State() == TDataSetState::dsEdit)
        ReleaseLock();
}

void TBxCustomMSQuery::InternalClose() {
    TMSQuery::InternalClose();
    // After the close, any lock left by an unfinished edit is dropped.
    ReleaseLock();
}

// --- TBxMSQuery ---

TBxMSQuery::TBxMSQuery(TComponent* AOwner)
    : TBxCustomMSQuery(AOwner), FIndexDefs(std::make_unique<TIndexDefs>()) {}

const TClassInfo& TBxMSQuery::StaticClassInfo() {
    using T = TBxMSQuery;
    static const TClassInfo info{
        QStringLiteral("TBxMSQuery"),
        &TBxCustomMSQuery::StaticClassInfo(),
        {
            TextProperty<T>(QStringLiteral("IndexName"), &T::IndexName, &T::SetIndexName),
            TPropertyInfo{QStringLiteral("IndexDefs"),
                          [](const TPersistent& AObject) {
                              return TStoredValue::Text(
                                  static_cast<const T&>(AObject).IndexDefs().Text());
                          },
                          [](TPersistent& AObject, const TStoredValue& AValue) {
                              static_cast<T&>(AObject).IndexDefs().SetText(AValue.AsText());
                          },
                          [](const TPersistent& AObject) {
                              // The third function tells whether there is anything to store, which
                              // is so only when at least one index definition exists.
                              return static_cast<const T&>(AObject).IndexDefs().Count() > 0;
                          },
                          {},
                          {},
                          {}},
            TextProperty<T>(QStringLiteral("TableName"), &T::TableName, &T::SetTableName),
            BooleanProperty<T>(QStringLiteral("AutoLoadIndexDefs"), &T::AutoLoadIndexDefs,
                               &T::SetAutoLoadIndexDefs, true),
        },
        [](TComponent* AOwner) -> TComponent* { return new TBxMSQuery(AOwner); },
    };
    return info;
}

void TBxMSQuery::Loaded() {
    TBxCustomMSQuery::Loaded();
    // In the designer the query still loads, so it can be opened and converted.
    if (ComponentState().testFlag(TComponentStateFlag::csDesigning))
        return;
    // Each test finds one older property away from its default: any index definition,
    // AutoLoadIndexDefs off, or an index or table name.
    if (FIndexDefs->Count() > 0 || !FAutoLoadIndexDefs || !FIndexName.isEmpty() ||
        !FTableName.isEmpty())
        throw Exception(
            QStringLiteral("TBxMSQuery '%1' must be converted to TBxMSSearchQuery").arg(Name()));
}
