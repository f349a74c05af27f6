/*
 * Checks GetSQLValue against the lock site. It returns the first column of the first row and binds
 * parameters in order, ignoring extra values. No row, a parameter with no value, or a statement
 * that returns no rows gives null. An unknown table raises a database error.
 */
#include "tests/dbaccess/LockTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GetSQLValue, FirstColumnOfTheFirstRowOrNull) {
    auto database = SiteDatabase(LockSite());
    const QString lookup = "SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo";
    // The second value has no parameter to bind to and is ignored.
    EXPECT_EQ(GetSQLValue(*database, lookup, {Variant("2026-000123"), Variant("ignored")}),
              Variant("OF20260000000000000123"));
    EXPECT_TRUE(GetSQLValue(*database, lookup, {Variant("2099-000001")}).IsNull());
    // A parameter without a value is null, which matches nothing.
    EXPECT_TRUE(GetSQLValue(*database, lookup, {}).IsNull());
    EXPECT_TRUE(
        GetSQLValue(*database, "UPDATE dbo.Setting SET Value = 50 WHERE Name = 'PageSize'", {})
            .IsNull());
    EXPECT_NE(
        DatabaseErrorOf([&] { GetSQLValue(*database, "SELECT Nothing FROM dbo.Nowhere", {}); }),
        "");
}

} // namespace
