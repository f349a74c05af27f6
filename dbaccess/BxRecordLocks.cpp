/*
 * Implements cooperative record locks on SQL Server as global temporary tables in tempdb, one per
 * database, table and UniqueKey value. AcquireRecordLock tries to create the table; a second
 * CREATE of the same name fails, and that failure is the lock conflict, which CreateLockError
 * turns into an EBxDBLockError with the holder's details. After creation, InsertLockRecord writes
 * one row describing the holder, and ReleaseRecordLock drops the table. CheckRecordLock probes by
 * trying an edit. Callers keep the lock name between acquire and release, and the functions clear
 * it once the lock is gone or was never made.
 */
#include "dbaccess/BxRecordLocks.h"

#include "platform/data/MSConnection.h"
#include "platform/data/MSDataSet.h"
#include "platform/data/SqlLiteral.h"
#include "platform/os/OsServices.h"

#include <memory>

namespace {

// Column sizes of the lock table; the values written are cut to them.
constexpr int DatabaseNameSize = 30;
constexpr int TableNameSize = 100;
constexpr int UniqueKeySize = 22;
constexpr int ComputerNameSize = 30;
constexpr int UserNameSize = 30;
constexpr int ProgramNameSize = 30;

const QString LockRefusedText = QStringLiteral("The requested lock could not be granted.");
const QString CrLf = QStringLiteral("\r\n");

// The column sizes match the constants above, and the inserted values are cut to those same sizes.
QString CreateStatement(const QString& ALockTableName) {
    return QStringLiteral("CREATE TABLE ") + ALockTableName + u'(' +
           QStringLiteral("  DatabaseName VARCHAR(%1),").arg(DatabaseNameSize) +
           QStringLiteral("  TableName    VARCHAR(%1),").arg(TableNameSize) +
           QStringLiteral("  UniqueKey    VARCHAR(%1),").arg(UniqueKeySize) +
           QStringLiteral("  ComputerName VARCHAR(%1),").arg(ComputerNameSize) +
           QStringLiteral("  UserName     VARCHAR(%1),").arg(UserNameSize) +
           QStringLiteral("  ProgramName  VARCHAR(%1),").arg(ProgramNameSize) +
           QStringLiteral("  TimeLocked   DateTime") + u')';
}

QString FillStatement(const QString& ALockTableName, const QStringList& AQuotedValues) {
    return QStringLiteral("INSERT INTO ") + ALockTableName +
           QStringLiteral("  (DatabaseName, TableName, UniqueKey, ComputerName, ") +
           QStringLiteral("UserName, ProgramName, TimeLocked) ") + QStringLiteral("VALUES ") +
           QStringLiteral("  (") + AQuotedValues.join(QStringLiteral(", ")) + u')';
}

QString ReadStatement(const QString& ALockTableName) {
    return QStringLiteral("SELECT * FROM ") + ALockTableName;
}

QString DropStatement(const QString& ALockTableName) {
    return QStringLiteral("DROP TABLE ") + ALockTableName;
}

// Inside a bracketed name a ']' must be doubled: the key "a]b" becomes "a]]b", so no part can end
// the name early.
QString DoubledBrackets(const QString& AText) {
    return QString(AText).replace(u']', QStringLiteral("]]"));
}

// The file name of the running executable, without its folder.
QString ProgramFileName() {
    const QString path = OsServices().ExecutableFileName();
    // With neither separator, both lastIndexOf calls give -1 and mid(0) keeps the whole name.
    return path.mid(qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

} // namespace

QString RecordLockName(const QString& ADatabaseName, const QString& ATableName,
                       const QString& AUniqueKey) {
    // For database "Site", table "Orders" and key "42" the name is
    // [tempdb].[dbo].[##LOCK-Site.Orders.42]. The "##" makes it a global temporary table, which
    // every session sees and which the server drops when the creating session ends.
    return QStringLiteral("[tempdb].[dbo].[##LOCK-") + DoubledBrackets(ADatabaseName) + u'.' +
           DoubledBrackets(ATableName) + u'.' + DoubledBrackets(AUniqueKey) + u']';
}

QString LockTimeText(const QDateTime& ATime) {
    // Milliseconds are included; the text goes as a string literal into the DateTime column.
    return ATime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

void AcquireRecordLock(TCustomMSDataSet& AQuery, QString& ALockTableName, bool ARecordLocksMake) {
    if (!ARecordLocksMake)
        return;
    // A record without a UniqueKey field, or a query without a connection, is edited with no lock
    // and an empty name.
    const TField* key = AQuery.FindField(QStringLiteral("UniqueKey"));
    TMSConnection* connection = AQuery.Connection();
    if (!connection || !key) {
        ALockTableName.clear();
        return;
    }
    const QString keyText = key->AsString();
    ALockTableName = RecordLockName(connection->Database(), AQuery.UpdateTableName(), keyText);
    try {
        // Creation is the lock: if another session already holds a table of this name, CREATE
        // fails.
        connection->ExecSQL(CreateStatement(ALockTableName), {});
    } catch (...) {
        // Whatever the server said, the caller learns who holds the lock, if
        // anyone does.
        EBxDBLockError error = CreateLockError(AQuery, ALockTableName);
        // Cleared so the caller's later release cannot drop the table another session holds.
        ALockTableName.clear();
        throw error;
    }
    // If writing the holder's row fails, InsertLockRecord drops the new table and rethrows, so a
    // half-made lock is not kept.
    InsertLockRecord(AQuery, ALockTableName, keyText);
}

void InsertLockRecord(TCustomMSDataSet& AQuery, QString& ALockTableName,
                      const QString& AUniqueKey) {
    TMSConnection* connection = AQuery.Connection();
    if (!connection)
        return;
    try {
        // Each value is cut to its column size before quoting; the key is cut only in the row,
        // while the lock name carries it whole.
        const QString userName = OsServices().UserName().left(UserNameSize);
        const QString computerName = OsServices().ComputerName().left(ComputerNameSize);
        const QStringList values{
            SqlStringLiteral(connection->Database().left(DatabaseNameSize)),
            SqlStringLiteral(AQuery.UpdateTableName().left(TableNameSize)),
            SqlStringLiteral(AUniqueKey.left(UniqueKeySize)),
            SqlStringLiteral(computerName),
            SqlStringLiteral(userName),
            SqlStringLiteral(ProgramFileName().left(ProgramNameSize)),
            SqlStringLiteral(LockTimeText(QDateTime::currentDateTime())),
        };
        connection->ExecSQL(FillStatement(ALockTableName, values), {});
    } catch (...) {
        ReleaseRecordLock(AQuery, ALockTableName, true);
        throw;
    }
}

EBxDBLockError CreateLockError(TCustomMSDataSet& AQuery, const QString& ALockTableName) {
    QString message = LockRefusedText;
    QString databaseName, tableName, uniqueKey, computerName, userName, programName;
    QDateTime timeLocked;
    TMSConnection* connection = AQuery.Connection();
    try {
        // Throwing here goes straight to the catch, leaving the plain refusal text and empty
        // details.
        if (!connection)
            throw EDatabaseError(LockRefusedText);
        // A separate dataset on the same connection; unique_ptr frees it on every path.
        std::unique_ptr<TCustomMSDataSet> query(connection->CreateDataSet(nullptr));
        query->SetSQL(ReadStatement(ALockTableName));
        query->Open();
        // The table can exist without a row, between another session's create and insert; then
        // only the plain refusal text is used.
        if (!query->IsEmpty()) {
            databaseName = query->FieldByName(u"DatabaseName").AsString();
            tableName = query->FieldByName(u"TableName").AsString();
            uniqueKey = query->FieldByName(u"UniqueKey").AsString();
            computerName = query->FieldByName(u"ComputerName").AsString();
            userName = query->FieldByName(u"UserName").AsString();
            programName = query->FieldByName(u"ProgramName").AsString();
            timeLocked = query->FieldByName(u"TimeLocked").AsDateTime();
            message += CrLf + CrLf + QStringLiteral("The record is already being edited.") + CrLf +
                       QStringLiteral("     User Name: ") + userName + CrLf +
                       QStringLiteral("     Computer Name: ") + computerName + CrLf +
                       QStringLiteral("     Program Name: ") + programName + CrLf +
                       QStringLiteral("     Time Locked: ") + DateTimeToStrWithTime(timeLocked) +
                       CrLf + QStringLiteral("     Table Name: ") + tableName;
        }
        query->Close();
    } catch (...) {
        // The refusal stands on its own; the details are a courtesy.
    }
    return EBxDBLockError(message, databaseName, tableName, uniqueKey, computerName, userName,
                          programName, timeLocked);
}

void ReleaseRecordLock(TCustomMSDataSet& AQuery, QString& ALockTableName, bool ARecordLocksMake) {
    TMSConnection* connection = AQuery.Connection();
    if (!ARecordLocksMake || !connection || ALockTableName.isEmpty())
        return;
    try {
        // A failed drop is ignored, and the name is cleared anyway.
        connection->ExecSQL(DropStatement(ALockTableName), {});
    } catch (...) {
        // The table goes with its session.
    }
    ALockTableName.clear();
}

bool CheckRecordLock(TCustomMSDataSet& AQuery) {
    if (!AQuery.Active() || AQuery.IsEmpty())
        return false;
    // An edit or insert already under way is reported as locked without a probe.
    if (AQuery.State() == TDataSetState::dsEdit || AQuery.State() == TDataSetState::dsInsert)
        return true;
    bool locked = false;
    try {
        // On a TBxCustomMSQuery the edit goes through InternalEdit and so tries to take the lock;
        // any failure of Edit, not only a refused lock, counts as locked.
        AQuery.Edit();
    } catch (...) {
        locked = true;
    }
    if (AQuery.State() == TDataSetState::dsEdit)
        AQuery.Cancel();
    return locked;
}
