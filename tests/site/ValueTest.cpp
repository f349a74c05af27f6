/*
 * Checks how values travel between the ODBC client and the site server. It covers each column type
 * and NULL, the SQL types columns report, non-ASCII text in wide and narrow columns, and how bound
 * parameters are declared. It also covers a key lookup, a fixture function, and round trips
 * through parameters. One test checks the logged sp_executesql call; another compares the ODBC
 * view with the server's store through `Site->Query`.
 */
#include "tests/site/SiteFixture.h"

#include <QJsonDocument>

namespace {
// The clef lies outside the BMP and takes two UTF-16 units, so `NonAscii.size()` counts it twice.
const QString NonAscii = QStringLiteral("Ångström ñ 東京 \U0001D11E end");
} // namespace

// Officer row 2 has every column filled and row 5 has every column NULL; `std::nullopt` in a row
// stands for NULL.
TEST_F(SiteTest, ColumnsOfEachTypeAndNullArriveAsStored) {
    const auto rows =
        Select(Client, QStringLiteral("SELECT UniqueKey, BadgeNo, Name, Active, Hired FROM Officer "
                                      "WHERE UniqueKey IN (2, 5) ORDER BY UniqueKey"));
    // ORDER BY guarantees that rows[0] is key 2.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TOdbcRow{Text("2"), Text("102"), Text("Björn Ødegård"), Text("1"),
                                 Text("2017-11-20 08:30:00.000")}));
    EXPECT_EQ(rows[1],
              (TOdbcRow{Text("5"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(SiteTest, ColumnsAreDescribedWithTheirServerTypes) {
    TOdbcStatement statement(Client);
    ASSERT_TRUE(Succeeded(statement.ExecDirect(
        QStringLiteral("SELECT UniqueKey, Name, Active, Hired FROM RMS.dbo.Officer"))));
    const SQLSMALLINT expected[] = {SQL_INTEGER, SQL_WVARCHAR, SQL_BIT, SQL_TYPE_TIMESTAMP};
    for (SQLUSMALLINT column = 1; column <= 4; ++column) {
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        // Only the SQL type is read, so the name buffers are null and the size is ignored.
        SQLDescribeCol(statement.Handle(), column, nullptr, 0, nullptr, &type, &size, nullptr,
                       nullptr);
        EXPECT_EQ(type, expected[column - 1]) << "column " << column;
    }
}

TEST_F(SiteTest, NonAsciiTextTravelsBothWays) {
    TOdbcStatement update(Client);
    update.BindText(1, NonAscii);
    update.BindInteger(2, 1);
    ASSERT_TRUE(Succeeded(update.ExecDirect(
        QStringLiteral("UPDATE [dbo].[Officer] SET [Name] = ? WHERE [UniqueKey] = ?"))))
        << update.ErrorText().toStdString();
    EXPECT_EQ(Select(Client, QStringLiteral("SELECT Name FROM Officer WHERE UniqueKey = 1")),
              (std::vector<TOdbcRow>{{NonAscii}}));
    // The store itself is read under the name RMS.Officer. The JSON reply can embed `NonAscii`
    // unescaped because it has no quote or backslash.
    EXPECT_EQ(Site->Query(QStringLiteral("SELECT Name FROM RMS.Officer WHERE UniqueKey = 1")),
              QStringLiteral("ok [[\"%1\"]]").arg(NonAscii));
}

TEST_F(SiteTest, VarcharColumnsKeepWesternAccentsAndReplaceTheRest) {
    // The narrow HelpFile column keeps é but turns 東 into '?'. The lookup with 'jail' still finds
    // the 'JAIL' row, so the comparison ignores case.
    Run(Client,
        QStringLiteral("UPDATE ConnectLib SET HelpFile = N'café 東' WHERE ProgramID = 'JAIL'"));
    EXPECT_EQ(
        Select(Client, QStringLiteral("SELECT HelpFile FROM ConnectLib WHERE ProgramID = 'jail'")),
        (std::vector<TOdbcRow>{{Text("café ?")}}));
}

// Six parameters of different C types go in one call. The log shows them as @P1 to @P6 of a single
// sp_executesql, each with the type the driver declared.
TEST_F(SiteTest, ParametersArriveWithTheirDeclaredTypesAndValues) {
    TOdbcStatement statement(Client);
    statement.BindText(1, NonAscii);
    statement.BindInteger(2, -42);
    statement.BindBit(3, true);
    // A timestamp is declared DATETIME2(7); with a fraction of 0 the logged value has no
    // fractional part.
    statement.BindTimestamp(4, SQL_TIMESTAMP_STRUCT{2026, 3, 9, 14, 5, 6, 0});
    // Narrow text is declared VARCHAR with its length, here 5.
    statement.BindNarrowText(5, "plain");
    // A NULL bound as wide text is declared NVARCHAR(1) and logged with a JSON null value.
    statement.BindNull(6, SQL_WVARCHAR);
    ASSERT_TRUE(Succeeded(statement.ExecDirect(
        QStringLiteral("SELECT ProgramID FROM ConnectLib WHERE ProgramID = ? OR ? = 1 OR ? = 0 OR "
                       "? IS NULL OR ? = 'x' OR ? = 'y'"))))
        << statement.ErrorText().toStdString();
    const auto calls = EventsOf(QStringLiteral("rpc"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value(QStringLiteral("proc")).toString(), QStringLiteral("sp_executesql"));
    EXPECT_EQ(calls[0].value(QStringLiteral("sql")).toString(),
              QStringLiteral(
                  "SELECT ProgramID FROM ConnectLib WHERE ProgramID = @P1 OR @P2 = 1 OR @P3 = 0 OR "
                  "@P4 IS NULL OR @P5 = 'x' OR @P6 = 'y'"));
    const QJsonArray params = calls[0].value(QStringLiteral("params")).toArray();
    ASSERT_EQ(params.size(), 6);
    struct TExpected {
        QString Type;
        QJsonValue Value;
    };
    // The driver declares a text of n characters as NVARCHAR(2n).
    const TExpected expected[] = {
        {QStringLiteral("NVARCHAR(%1)").arg(2 * NonAscii.size()), NonAscii},
        {QStringLiteral("INT"), -42},
        {QStringLiteral("BIT"), true},
        {QStringLiteral("DATETIME2(7)"), QStringLiteral("2026-03-09T14:05:06")},
        {QStringLiteral("VARCHAR(5)"), QStringLiteral("plain")},
        {QStringLiteral("NVARCHAR(1)"), QJsonValue::Null}};
    for (int i = 0; i < 6; ++i) {
        const QJsonObject param = params[i].toObject();
        EXPECT_EQ(param.value(QStringLiteral("name")).toString(),
                  QStringLiteral("@P%1").arg(i + 1));
        EXPECT_EQ(param.value(QStringLiteral("type")).toString(), expected[i].Type) << i;
        EXPECT_EQ(param.value(QStringLiteral("value")), expected[i].Value) << i;
        // None of the parameters is sent as an output parameter.
        EXPECT_FALSE(param.value(QStringLiteral("output")).toBool());
    }
}

TEST_F(SiteTest, KeyLookupAndFunctionsAnswerFromTheFixture) {
    TOdbcStatement lookup(Client);
    lookup.BindText(1, QStringLiteral("2026-000123"));
    ASSERT_TRUE(Succeeded(lookup.ExecDirect(
        QStringLiteral("SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = ?"))));
    // The lookup turns OffenseNo 2026-000123 into the key "OF20260000000000000123".
    EXPECT_EQ(lookup.Rows(), (std::vector<TOdbcRow>{{Text("OF20260000000000000123")}}));

    struct TCase {
        const char* Key;
        TOdbcValue Message;
    };
    // The function's reply has three shapes: several CRLF-ended lines for one key, an empty string
    // for another, and NULL for the rest. The test keeps NULL and "" apart.
    const TCase cases[] = {
        {"OF20260000000000000123",
         Text("20OF00000000000123MT0000000 2026-000123      13A C N 20\r\n"
              "20OF00000000000123MT0000000 2026-000123      290 C N 20\r\n"
              "20OF00000000000123MT0000000 2026-000123      23H C N 20\r\n")},
        {"OF20260000000000000124", std::nullopt},
        {"OF20260000000000000200", Text("")},
        {"no such key", std::nullopt},
    };
    for (const TCase& c : cases) {
        TOdbcStatement query(Client);
        query.BindText(1, QString::fromUtf8(c.Key));
        // The last five arguments stay the same for every case, so only the key changes the
        // result.
        query.BindText(2, QStringLiteral("-DummyRptNo-"));
        query.BindText(3, QStringLiteral("BX123456789"));
        query.BindText(4, QStringLiteral("03"));
        query.BindText(5, QStringLiteral("2026"));
        query.BindBit(6, false);
        ASSERT_TRUE(Succeeded(query.ExecDirect(QStringLiteral(
            "SELECT Message = [RMS].[dbo].[fnbx_MTIBRS_GetSegments_Offense] (?, ?, ?, ?, ?, ?)"))))
            << query.ErrorText().toStdString();
        EXPECT_EQ(query.Rows(), (std::vector<TOdbcRow>{{c.Message}})) << c.Key;
    }
}

TEST_F(SiteTest, ValuesOfEachTypeRoundTripThroughParameters) {
    struct TCase {
        SQLINTEGER Key;
        std::optional<SQLINTEGER> Badge;
        std::optional<QString> Name;
        std::optional<bool> Active;
        std::optional<SQL_TIMESTAMP_STRUCT> Hired;
        TOdbcRow Expected;
    };
    // The INT minimum is written -2147483647 - 1 because 2147483648 does not fit in int. The
    // second case checks that 500000000 ns reads back as .500 and that an empty name stays ""
    // rather than NULL.
    const TCase cases[] = {
        {10,
         -2147483647 - 1,
         QStringLiteral("Ørjan 東 \U0001F600"),
         true,
         SQL_TIMESTAMP_STRUCT{1999, 12, 31, 23, 59, 59, 0},
         {Text("10"), Text("-2147483648"), Text("Ørjan 東 \U0001F600"), Text("1"),
          Text("1999-12-31 23:59:59.000")}},
        {11,
         0,
         QString(""),
         false,
         SQL_TIMESTAMP_STRUCT{2026, 1, 2, 3, 4, 5, 500000000},
         {Text("11"), Text("0"), Text(""), Text("0"), Text("2026-01-02 03:04:05.500")}},
        {12,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {Text("12"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const TCase& c : cases) {
        TOdbcStatement insert(Client);
        insert.BindInteger(1, c.Key);
        // Each optional is bound as its value, or as NULL with the column's SQL type.
        c.Badge ? insert.BindInteger(2, *c.Badge) : insert.BindNull(2, SQL_INTEGER);
        c.Name ? insert.BindText(3, *c.Name) : insert.BindNull(3, SQL_WVARCHAR);
        c.Active ? insert.BindBit(4, *c.Active) : insert.BindNull(4, SQL_BIT);
        c.Hired ? insert.BindTimestamp(5, *c.Hired) : insert.BindNull(5, SQL_TYPE_TIMESTAMP);
        ASSERT_TRUE(Succeeded(
            insert.ExecDirect(QStringLiteral("INSERT INTO Officer (UniqueKey, BadgeNo, Name, "
                                             "Active, Hired) VALUES (?, ?, ?, ?, ?)"))))
            << insert.ErrorText().toStdString();
        // A new statement reads the row back, so the check covers the stored values and not the
        // insert's parameters.
        TOdbcStatement select(Client);
        select.BindInteger(1, c.Key);
        ASSERT_TRUE(Succeeded(select.ExecDirect(QStringLiteral(
            "SELECT UniqueKey, BadgeNo, Name, Active, Hired FROM Officer WHERE UniqueKey = ?"))));
        EXPECT_EQ(select.Rows(), (std::vector<TOdbcRow>{c.Expected})) << c.Key;
    }
}
