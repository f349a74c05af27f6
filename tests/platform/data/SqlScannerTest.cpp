/*
 * Tests the SQL scanner. ParseSQLParams turns :Name markers into ODBC ? markers, lists the names
 * in text order, and skips anything inside quotes, brackets, comments or a double colon. It also
 * flags a return slot only for the braced call form. FindFromTable picks the table after the first
 * top-level FROM. The parameter cases run table-driven through ParamParsing, with each case's Name
 * as its test name.
 */
#include "platform/data/SqlScanner.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TParamCase {
    const char* Name;
    QString SQL;
    QString OdbcText;
    // One entry per ? in text order, repeats included and letter case kept.
    QStringList Markers;
};

class ParamParsing : public testing::TestWithParam<TParamCase> {};

TEST_P(ParamParsing, FindsEveryNamedParameterOutsideQuotesAndComments) {
    const TParsedSQL parsed = ParseSQLParams(GetParam().SQL);
    EXPECT_EQ(parsed.OdbcText, GetParam().OdbcText);
    EXPECT_EQ(parsed.MarkerNames, GetParam().Markers);
}

// The cases show that a name may start with a digit or hold non-ASCII letters, that doubled
// closers "" and ]] stay inside their quotes, and that block comments nest, so only :d lies
// outside. An unclosed quote runs to the end, and a colon with no name after it stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamParsing,
    testing::Values(
        TParamCase{"None", "SELECT 1", "SELECT 1", {}},
        TParamCase{"Lookup",
                   "SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = :OffenseNo",
                   "SELECT UniqueKey FROM Offense.dbo.Offense WHERE OffenseNo = ?",
                   {"OffenseNo"}},
        TParamCase{"FunctionArguments",
                   "SELECT Message = [RMS].[dbo].[fn] ( :ReportingDate, :TestBit)",
                   "SELECT Message = [RMS].[dbo].[fn] ( ?, ?)",
                   {"ReportingDate", "TestBit"}},
        TParamCase{"RepeatedName", "SELECT :A, :b, :a", "SELECT ?, ?, ?", {"A", "b", "a"}},
        TParamCase{"DigitsAndUnderscore", "SELECT :P_1,:2x", "SELECT ?,?", {"P_1", "2x"}},
        TParamCase{"NonAsciiName", "SELECT :Größe", "SELECT ?", {"Größe"}},
        TParamCase{"DoubleColon",
                   "GRANT SELECT ON SCHEMA::dbo TO x; SELECT * FROM ::fn_x()",
                   "GRANT SELECT ON SCHEMA::dbo TO x; SELECT * FROM ::fn_x()",
                   {}},
        TParamCase{"InQuotes", "SELECT ':a', 'it''s :b', :c", "SELECT ':a', 'it''s :b', ?", {"c"}},
        TParamCase{"InDoubleQuotes",
                   "SELECT \":a\"\":b\" FROM t WHERE x=:x",
                   "SELECT \":a\"\":b\" FROM t WHERE x=?",
                   {"x"}},
        TParamCase{"InBrackets",
                   "SELECT [a:b]]:c] FROM t WHERE x=:x",
                   "SELECT [a:b]]:c] FROM t WHERE x=?",
                   {"x"}},
        TParamCase{"InLineComment", "SELECT 1 -- :a\nWHERE :b", "SELECT 1 -- :a\nWHERE ?", {"b"}},
        TParamCase{"InNestedBlockComment",
                   "SELECT /* :a /* :b */ :c */ :d",
                   "SELECT /* :a /* :b */ :c */ ?",
                   {"d"}},
        TParamCase{"UnclosedQuote", "SELECT ':a", "SELECT ':a", {}},
        TParamCase{"LoneColon", "SELECT : , :", "SELECT : , :", {}},
        TParamCase{"CallForm",
                   "{:RETURN_VALUE = CALL spbx_X (:UCRReportKey, :Submission)}",
                   "{? = CALL spbx_X (?, ?)}",
                   {"RETURN_VALUE", "UCRReportKey", "Submission"}}),
    [](const testing::TestParamInfo<TParamCase>& I) { return I.param.Name; });

TEST(ParamParsing, OnlyTheCallFormHasAReturnSlot) {
    EXPECT_TRUE(ParseSQLParams("{:RETURN_VALUE = CALL p (:A)}").HasReturnSlot);
    // Leading blanks and lower-case call still count, as long as the text opens with a brace and
    // its first marker is followed by =.
    EXPECT_TRUE(ParseSQLParams(" { :R=call p}").HasReturnSlot);
    EXPECT_FALSE(ParseSQLParams("{CALL p (:A)}").HasReturnSlot);
    // A marker followed by = outside the braced call form is no return slot.
    EXPECT_FALSE(ParseSQLParams("SELECT :A = 1").HasReturnSlot);
}

TEST(FromTable, IsTheLastPartOfTheFirstTopLevelName) {
    EXPECT_EQ(FindFromTable("SELECT * FROM Offense WHERE x = 1"), "Offense");
    // Brackets are removed from the last part of the dotted name, and the alias o is ignored.
    EXPECT_EQ(FindFromTable("select a from [RMS].[dbo].[Officer Names] o"), "Officer Names");
    // A FROM inside parentheses belongs to a subquery and is skipped.
    EXPECT_EQ(FindFromTable("SELECT (SELECT 1 FROM Inner1) FROM dbo.Outer1"), "Outer1");
    EXPECT_EQ(FindFromTable("SELECT 'FROM x' /* FROM y */ FROM z"), "z");
    EXPECT_EQ(FindFromTable("SELECT 1"), "");
}

TEST(FromTable, IsNeverAParameterOrAVariableNamedFrom) {
    EXPECT_EQ(FindFromTable("SELECT :From AS StartDate FROM Offense"), "Offense");
    EXPECT_EQ(FindFromTable("SELECT @From = MIN(ReportDate) FROM Offense"), "Offense");
    // A # table keeps its # prefix.
    EXPECT_EQ(FindFromTable("SELECT #from.a FROM #from"), "#from");
    // SCHEMA::dbo is skipped, so the FROM in the second statement is found.
    EXPECT_EQ(FindFromTable("GRANT SELECT ON SCHEMA::dbo TO x; SELECT * FROM t"), "t");
}

} // namespace
