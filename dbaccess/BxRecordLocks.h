#pragma once

#include "dbaccess/BxDBLockError.h"

#include <QDateTime>
#include <QString>

class TCustomMSDataSet;

// Cooperative record locks between the suite's programs. A lock is a global
// temporary table in the server's tempdb, named after the database, the
// update table and the record's UniqueKey; creating it is taking the lock
// (the server lets exactly one creator succeed), its one row names the
// holder, and the server drops it when the session that created it ends.
// Only programs that use these routines see the locks.
//
// ALockTableName is the name of the lock a query holds, empty while it holds
// none; ARecordLocksMake is the query's lock switch.

// Takes the lock on the current record, or raises EBxDBLockError. A query
// without a connection or without a field UniqueKey takes none.
void AcquireRecordLock(TCustomMSDataSet& AQuery, QString& ALockTableName, bool ARecordLocksMake);
// Gives the lock back. Never raises: a failed drop leaves the table to the
// end of its session.
void ReleaseRecordLock(TCustomMSDataSet& AQuery, QString& ALockTableName, bool ARecordLocksMake);
// True when the current record cannot be edited now: locked by another, or
// already edited or inserted by this query, or the edit fails otherwise.
// Tries a real edit and cancels it.
bool CheckRecordLock(TCustomMSDataSet& AQuery);

// The steps of AcquireRecordLock after the lock table exists and when it
// could not be created.
void InsertLockRecord(TCustomMSDataSet& AQuery, QString& ALockTableName, const QString& AUniqueKey);
EBxDBLockError CreateLockError(TCustomMSDataSet& AQuery, const QString& ALockTableName);

// "[tempdb].[dbo].[##LOCK-D.T.K]". A "]" inside the parts is doubled, so the
// server reads the whole name as one; without one the name is the parts as
// they are, as every program of the suite forms it.
QString RecordLockName(const QString& ADatabaseName, const QString& ATableName,
                       const QString& AUniqueKey);
// The lock time as the fill statement sends it: a form every server reads
// alike, whatever its language.
QString LockTimeText(const QDateTime& ATime);
