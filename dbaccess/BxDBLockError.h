/*
 * Carries the lock holder's details, as read from the lock table, alongside the refusal message,
 * so callers can show or log who holds the record. Each detail can also be set after construction.
 */
#pragma once

#include "platform/data/DatabaseError.h"

#include <QDateTime>
#include <QString>

// A record lock that could not be granted, with what the lock table said of
// its holder (empty texts and an invalid time when it said nothing).
class EBxDBLockError : public EDatabaseError {
public:
    // CreateLockError passes the refusal text, with the holder's details appended when the lock
    // table had a row; the fields keep those details separately.
    EBxDBLockError(const QString& AMessage, QString ADatabaseName, QString ATableName,
                   QString AUniqueKey, QString AComputerName, QString AUserName,
                   QString AProgramName, QDateTime ATimeLocked)
        : EDatabaseError(AMessage), FDatabaseName(std::move(ADatabaseName)),
          FTableName(std::move(ATableName)), FUniqueKey(std::move(AUniqueKey)),
          FComputerName(std::move(AComputerName)), FUserName(std::move(AUserName)),
          FProgramName(std::move(AProgramName)), FTimeLocked(std::move(ATimeLocked)) {}

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& AValue) { FDatabaseName = AValue; }
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& AValue) { FTableName = AValue; }
    const QString& UniqueKey() const { return FUniqueKey; }
    void SetUniqueKey(const QString& AValue) { FUniqueKey = AValue; }
    const QString& ComputerName() const { return FComputerName; }
    void SetComputerName(const QString& AValue) { FComputerName = AValue; }
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& AValue) { FUserName = AValue; }
    const QString& ProgramName() const { return FProgramName; }
    void SetProgramName(const QString& AValue) { FProgramName = AValue; }
    const QDateTime& TimeLocked() const { return FTimeLocked; }
    void SetTimeLocked(const QDateTime& AValue) { FTimeLocked = AValue; }

private:
    // The database name as written in the lock table's row, cut to that column's size.
    QString FDatabaseName;
    QString FTableName;
    QString FUniqueKey;
    QString FComputerName;
    QString FUserName;
    QString FProgramName;
    // An invalid QDateTime when the lock table gave no row.
    QDateTime FTimeLocked;
};
