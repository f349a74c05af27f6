/*
 * Checks how Variant converts between kinds, what it throws when it cannot, and the helpers that
 * turn dates into day numbers and text. Failed conversions are table-driven: each case pairs a
 * value with one accessor and the exact EVariantError message, naming the source kind and the
 * target kind. Successful conversions check each value through AsString, AsInteger and AsBoolean
 * together. The remaining tests cover kind and equality, boolean text, day-number dates and how
 * midnight is shown.
 */
#include "platform/data/Variant.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A time with a nonzero hour, so DateTimeToStrWithTime gives the same text as DateTimeToStr.
const QDateTime Noon(QDate(2026, 3, 5), QTime(12, 0));

// A conversion that must fail, and the message it must fail with.
struct TFailedConversion {
    // Becomes the test's name suffix through the generator passed to INSTANTIATE_TEST_SUITE_P, so
    // gtest requires it to be unique and made of letters, digits and underscores.
    const char* Name;
    Variant Value;
    // Calls one accessor and drops its result; only whether it throws matters.
    std::function<void(const Variant&)> Convert;
    QString Message;
};

class VariantConversionFailure : public testing::TestWithParam<TFailedConversion> {};

TEST_P(VariantConversionFailure, RaisesTheConversionMessageNamingBothTypes) {
    const TFailedConversion& c = GetParam();
    try {
        // If Convert returns, FAIL() reports it. Any exception other than EVariantError escapes
        // the catch, and gtest fails the test as an uncaught exception.
        c.Convert(c.Value);
        FAIL() << "no error";
    } catch (const EVariantError& error) {
        EXPECT_EQ(error.Message(), c.Message);
    }
}

// ToText goes through AsString, which is why its messages name (OleStr) as the target kind.
const auto ToText = [](const Variant& AV) { AV.AsString(); };
const auto ToInteger = [](const Variant& AV) { AV.AsInteger(); };
const auto ToBoolean = [](const Variant& AV) { AV.AsBoolean(); };
const auto ToDate = [](const Variant& AV) { AV.AsDateTime(); };
const auto ToDouble = [](const Variant& AV) { AV.AsFloat(); };

// Null converts to none of the five kinds. Text that reads as no number fails as a conversion
// error, while a number too big for Integer fails as an overflow: 1 << 40 and 99999999999 both
// exceed 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantConversionFailure,
    testing::Values(
        TFailedConversion{"NullToText", Variant::Null(), ToText,
                          "Could not convert variant of type (Null) into type (OleStr)"},
        TFailedConversion{"NullToInteger", Variant::Null(), ToInteger,
                          "Could not convert variant of type (Null) into type (Integer)"},
        TFailedConversion{"NullToBoolean", Variant::Null(), ToBoolean,
                          "Could not convert variant of type (Null) into type (Boolean)"},
        TFailedConversion{"NullToDate", Variant::Null(), ToDate,
                          "Could not convert variant of type (Null) into type (Date)"},
        TFailedConversion{"NullToDouble", Variant::Null(), ToDouble,
                          "Could not convert variant of type (Null) into type (Double)"},
        TFailedConversion{"WordToInteger", Variant("abc"), ToInteger,
                          "Could not convert variant of type (OleStr) into type (Integer)"},
        TFailedConversion{"WordToBoolean", Variant("maybe"), ToBoolean,
                          "Could not convert variant of type (OleStr) into type (Boolean)"},
        TFailedConversion{"WordToDate", Variant("soon"), ToDate,
                          "Could not convert variant of type (OleStr) into type (Date)"},
        TFailedConversion{"BigInt64ToInteger", Variant(qint64(1) << 40), ToInteger,
                          "Overflow while converting variant of type (Int64) into type (Integer)"},
        TFailedConversion{
            "BigTextToInteger", Variant("99999999999"), ToInteger,
            "Overflow while converting variant of type (OleStr) into type (Integer)"}),
    [](const testing::TestParamInfo<TFailedConversion>& I) { return I.param.Name; });

// A conversion that succeeds.
struct TConversion {
    const char* Name;
    Variant Value;
    QString Text;
    // Integer is an int, so every expected value here fits in 32 bits.
    int Integer;
    bool Boolean;
};

class VariantConversion : public testing::TestWithParam<TConversion> {};

TEST_P(VariantConversion, GivesTheValuesStoredDataExpects) {
    const TConversion& c = GetParam();
    EXPECT_EQ(c.Value.AsString(), c.Text);
    EXPECT_EQ(c.Value.AsInteger(), c.Integer);
    EXPECT_EQ(c.Value.AsBoolean(), c.Boolean);
}

// Empty converts to "", 0 and false, where Null throws. " 17 " keeps its spaces as text but still
// reads as 17, and any nonzero number reads as true, as -7 does.
INSTANTIATE_TEST_SUITE_P(Cases, VariantConversion,
                         testing::Values(TConversion{"Empty", Variant(), "", 0, false},
                                         TConversion{"Integer", Variant(42), "42", 42, true},
                                         TConversion{"Zero", Variant(0), "0", 0, false},
                                         TConversion{"Int64", Variant(qint64(-7)), "-7", -7, true},
                                         // True is -1, as stored values expect.
                                         TConversion{"True", Variant(true), "True", -1, true},
                                         TConversion{"False", Variant(false), "False", 0, false},
                                         TConversion{"NumberText", Variant(" 17 "), " 17 ", 17,
                                                     true},
                                         TConversion{"MinusText", Variant("-3"), "-3", -3, true},
                                         // Half rounds to even.
                                         TConversion{"HalfDouble", Variant(2.5), "2.5", 2, true}),
                         [](const testing::TestParamInfo<TConversion>& I) { return I.param.Name; });

TEST(Variant, KindsAndEqualityFollowTheConstructor) {
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_EQ(Variant("a").VarType(), TVarType::varOleStr);
    EXPECT_EQ(Variant(true).VarType(), TVarType::varBoolean); // not the text "1"
    EXPECT_EQ(Variant(Noon).VarType(), TVarType::varDate);
    // Equality needs the same kind as well as the same value. This line passes because both sides
    // are Integer 5.
    EXPECT_EQ(Variant(5), Variant(5));
    EXPECT_FALSE(Variant(5) == Variant(qint64(5))); // Integer and Int64 differ in kind
    EXPECT_FALSE(Variant() == Variant::Null());
}

// Boolean text ignores case and leading spaces. Numeric text counts as true when nonzero, as "2"
// does.
TEST(Variant, BooleanTextReadsAsBoolean) {
    EXPECT_TRUE(Variant("TRUE").AsBoolean());
    EXPECT_FALSE(Variant(" false").AsBoolean());
    EXPECT_TRUE(Variant("2").AsBoolean());
}

TEST(Variant, DatesConvertThroughDayNumbersFrom1899) {
    EXPECT_DOUBLE_EQ(DateTimeToOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // The third day counted from zero, at 18:00, gives 2 + 0.75 = 2.75.
    EXPECT_DOUBLE_EQ(DateTimeToOleDate(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before the zero day the time still counts forward from midnight.
    EXPECT_DOUBLE_EQ(DateTimeToOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // The reverse takes -1.25 as day -1 plus a forward quarter day (06:00), not as -2 + 0.75.
    EXPECT_EQ(OleDateToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(Variant(Noon).AsDateTime(), Noon);
    // Both the ISO form here and the regional form from DateTimeToStr parse back to the same time.
    EXPECT_EQ(Variant("2026-03-05 12:00:00").AsDateTime(), Noon);
    EXPECT_EQ(Variant(DateTimeToStr(Noon)).AsDateTime(), Noon); // the regional form reads back
    // Empty reads as day number zero, at midnight.
    EXPECT_EQ(Variant().AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// Midnight shows as a date alone, except where the time is the point (the
// time a lock was taken).
TEST(Variant, MidnightShowsItsTimeOnlyWhenAsked) {
    const QDateTime midnight(QDate(2025, 1, 1), QTime(0, 0));
    EXPECT_EQ(Variant(DateTimeToStr(midnight)).AsDateTime(), midnight);
    // A midnight value is shown with no time part, yet still reads back to itself, as the line
    // above checks.
    EXPECT_FALSE(DateTimeToStr(midnight).contains(u':'));
    EXPECT_TRUE(DateTimeToStrWithTime(midnight).startsWith(DateTimeToStr(midnight) + u' '));
    EXPECT_TRUE(DateTimeToStrWithTime(midnight).contains(QStringLiteral("00:00:00")))
        << DateTimeToStrWithTime(midnight).toStdString();
    // Away from midnight the two forms agree.
    EXPECT_EQ(DateTimeToStrWithTime(Noon), DateTimeToStr(Noon));
}

} // namespace
