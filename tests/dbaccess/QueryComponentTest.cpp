/*
 * Tests TBxMSQuery as a component. RecordLocksMake and RecordLocksCheck are one switch stored
 * under two names. Stored properties of an older class stop a running program's load, while a
 * designing owner still loads them. Against the lock site, inserting takes no lock and destroying
 * a query mid-edit releases its lock. TNamedOs fixes the user, computer and executable that a lock
 * row would record.
 */
#include "dbaccess/DbAccessClasses.h"
#include "tests/dbaccess/LockTestSupport.h"

#include "platform/components/StoredDescription.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryComponent, DefaultsAndTheTwoNamesOfTheLockSwitch) {
    TBxMSQuery query(nullptr);
    EXPECT_TRUE(query.RecordLocksMake());
    EXPECT_TRUE(query.RecordLocksCheck());
    EXPECT_EQ(query.RefreshOptions(), TRefreshOptions(TRefreshOption::roBeforeEdit));
    EXPECT_TRUE(query.Options()->TrimVarChar());
    EXPECT_TRUE(query.Options()->QuoteNames());
    EXPECT_EQ(query.BxVersion(), "2.1");
    EXPECT_EQ(query.LockTableName(), "");
    EXPECT_TRUE(query.AutoLoadIndexDefs());
    EXPECT_EQ(query.IndexDefs().Count(), 0);

    // Switching one name off switches the other off too.
    query.SetRecordLocksMake(false);
    EXPECT_FALSE(query.RecordLocksCheck());
    // Only what differs from the suite's defaults is stored, under both names.
    RegisterDbAccessClasses();
    query.SetName("qryOffense");
    query.Options()->SetTrimVarChar(false);
    // Both names are written, although they are one switch. Options kept at their defaults, such
    // as QuoteNames, are not written.
    EXPECT_EQ(WriteComponent(query), "object qryOffense: TBxMSQuery\n"
                                     "  Options.TrimVarChar = False\n"
                                     "  RecordLocksMake = False\n"
                                     "  RecordLocksCheck = False\n"
                                     "end\n");
}

// A stored query that still sets a property of the older class must be
// converted before a running program may load it.
TEST(QueryComponent, OlderPropertiesStopTheLoadOfARunningProgram) {
    RegisterDbAccessClasses();
    const char* const older[] = {
        "IndexDefs = 'PK_Offense=UniqueKey'",
        "AutoLoadIndexDefs = False",
        "IndexName = 'PK_Offense'",
        "TableName = 'Offense'",
    };
    // Each older property on its own makes a running load throw a conversion message, which must
    // not be a database error. The same text loads when the owner is designing.
    for (const char* property : older) {
        SCOPED_TRACE(property);
        const QString text =
            QStringLiteral("object qryOld: TBxMSQuery\n  %1\nend\n").arg(QLatin1String(property));
        try {
            delete ReadComponent(text, nullptr);
            ADD_FAILURE() << "loaded";
        } catch (const EDatabaseError&) {
            ADD_FAILURE() << "a database error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "TBxMSQuery 'qryOld' must be converted to TBxMSSearchQuery");
        }
        TComponent designer(nullptr);
        designer.SetDesigning(true);
        EXPECT_NE(ReadComponent(text, &designer), nullptr);
    }
    // The same properties at their default values are accepted by a running program.
    const QString defaults = "object qryNew: TBxMSQuery\n  IndexName = ''\n  TableName = ''\n"
                             "  AutoLoadIndexDefs = True\nend\n";
    std::unique_ptr<TComponent> loaded(ReadComponent(defaults, nullptr));
    EXPECT_EQ(loaded->Name(), "qryNew");
}

TEST(QueryComponent, InsertingAndPostingANewRecordTakesNoLock) {
    TNamedOs os;
    TOsServicesOverride useOs(os);
    auto database = SiteDatabase(LockSite());
    // No row matches, so the query opens empty and the insert starts from nothing.
    auto query = OpenOffense(*database, "no such key");
    const size_t mark = EventMark(LockSite());
    query->Insert();
    query->FieldByName(u"UniqueKey").SetAsString("N1");
    query->FieldByName(u"EditCount").SetAsInteger(0);
    query->Post();
    const std::vector<QJsonObject> sent = StatementsSince(LockSite(), mark);
    // Only the INSERT is sent. No lock table is created or dropped for a new record.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("sql").toString(),
              "INSERT INTO [dbo].[Offense] ([UniqueKey], [EditCount]) VALUES (@P1, @P2)");
    // Deletes the inserted row again and leaves no lock table behind.
    query->Delete();
    EXPECT_EQ(LockTables(LockSite()), QStringList());
    EXPECT_EQ(SiteRows(LockSite(), "SELECT * FROM RMS.Offense WHERE UniqueKey = 'N1'").size(), 0);
}

TEST(QueryComponent, DestroyingAQueryMidEditGivesItsLockBack) {
    TNamedOs os;
    TOsServicesOverride useOs(os);
    auto database = SiteDatabase(LockSite());
    auto query = OpenOffense(*database, "12345");
    query->Edit();
    ASSERT_EQ(LockTables(LockSite()).size(), 1);
    // Destroying the query while it is editing must drop its lock table.
    query.reset();
    EXPECT_EQ(LockTables(LockSite()), QStringList());
}

} // namespace
