#pragma once

// The suite's query components and their cooperative record locks.

#include "dbaccess/BxDBLockError.h"
#include "dbaccess/BxRecordLocks.h"

#include "platform/data/IndexDefs.h"
#include "platform/data/MSQuery.h"

#include <memory>

// The options of the suite's queries: trailing blanks of variable-length
// text are removed and generated statements quote their names, unless a
// stored description says otherwise.
class TBxMSDataSetOptions : public TMSDataSetOptions {
public:
    explicit TBxMSDataSetOptions(TCustomMSDataSet* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

// A query that locks the record it edits or deletes (see BxRecordLocks.h):
// the lock is taken before an edit or delete reaches the dataset and given
// back when the edit is posted or cancelled, the delete is done or the query
// closes. A failed post keeps it until the edit is cancelled; a delete during
// an edit runs under the edit's lock. The record is re-read from the server
// before each edit.
class TBxCustomMSQuery : public TMSQuery {
public:
    explicit TBxCustomMSQuery(TComponent* AOwner);
    // Gives back a lock an edit still holds.
    ~TBxCustomMSQuery() override;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString BxVersion() const { return QStringLiteral("2.1"); }

    // Two names of one switch. Turning it off while a lock is held leaves
    // that lock to the end of the database session.
    bool RecordLocksMake() const { return FRecordLocksMake; }
    bool RecordLocksCheck() const { return FRecordLocksMake; }
    virtual void SetRecordLocksMake(bool AValue) { FRecordLocksMake = AValue; }

    // Whether the current record cannot be edited now (CheckRecordLock);
    // False while the query takes no locks.
    bool IsLocked();
    // The name of the lock held; empty while none is.
    const QString& LockTableName() const { return FLockTableName; }

protected:
    void InternalEdit() override;
    void InternalDelete() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalClose() override;

private:
    void AcquireLock();
    void ReleaseLock();

    QString FLockTableName;
    quint64 FLockSession = 0; // the connection's session that created the lock
    bool FRecordLocksMake = true;
};

// The query the suite's windows hold and its connections create. It keeps
// four properties of an older query class that do nothing; a stored query
// that still sets one must be converted and is refused in a running program.
class TBxMSQuery : public TBxCustomMSQuery {
public:
    explicit TBxMSQuery(TComponent* AOwner);

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    const QString& IndexName() const { return FIndexName; }
    void SetIndexName(const QString& AValue) { FIndexName = AValue; }
    TIndexDefs& IndexDefs() const { return *FIndexDefs; }
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& AValue) { FTableName = AValue; }
    bool AutoLoadIndexDefs() const { return FAutoLoadIndexDefs; }
    void SetAutoLoadIndexDefs(bool AValue) { FAutoLoadIndexDefs = AValue; }

    // Raises Exception "TBxMSQuery 'Name' must be converted to
    // TBxMSSearchQuery" in a running program when an older property is set.
    void Loaded() override;

private:
    QString FIndexName;
    std::unique_ptr<TIndexDefs> FIndexDefs;
    QString FTableName;
    bool FAutoLoadIndexDefs = true;
};
