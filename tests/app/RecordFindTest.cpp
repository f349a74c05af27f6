// Finding records in the list without a window: the matcher, the matches as
// they come in, the worker that looks for them, and the line numbers typed
// to go to a record.

#include "app/FindMatches.h"
#include "app/FindQuery.h"
#include "app/LineNumberText.h"
#include "app/RecordFinder.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Matches is what a matcher built from Query must answer for Line.
struct TMatchCase {
    const char* Name;
    TFindQuery Query;
    QString Line;
    bool Matches;
};

TEST(LineMatcherTest, MatchesAsTheOptionsSay) {
    // The third TFindQuery member is the only difference between the two helpers: false takes the
    // text literally, true makes it a regular expression.
    const auto plain = [](const char* AText, bool ACase = false) {
        return TFindQuery{QString::fromUtf8(AText), ACase, false};
    };
    const auto regular = [](const char* AText, bool ACase = false) {
        return TFindQuery{QString::fromUtf8(AText), ACase, true};
    };
    // Cases cover case folding beyond Windows-1252 (U+0100 with b against B), a trailing blank
    // that stops 01$ from matching since lines are not trimmed, and a null line.
    const TMatchCase cases[] = {
        {"plain text anywhere in the line", plain("Victim"), u"40VEDU Victim 01"_s, true},
        {"plain text ignores case", plain("victim"), u"40VEDU VICTIM 01"_s, true},
        {"plain text with Match Case", plain("victim", true), u"40VEDU Victim 01"_s, false},
        {"plain text with Match Case, same case", plain("Vic", true), u"Victim"_s, true},
        {"plain text is not a pattern", plain("a.c"), u"abc"_s, false},
        {"plain text finds its own dots", plain("a.c"), u"xa.cx"_s, true},
        {"plain text with blanks", plain("  01"), u"Victim  01"_s, true},
        {"beyond Windows-1252", plain("\u0100b"), u"a\u0100B"_s, true},
        {"no match", plain("zzz"), u"40VEDU Victim 01"_s, false},
        {"empty line", plain("a"), QString(), false},
        {"expression", regular("^40\\w{4} "), u"40VEDU Victim"_s, true},
        {"expression ignores case", regular("vedu\\b"), u"40VEDU Victim"_s, true},
        {"expression with Match Case", regular("vedu", true), u"40VEDU"_s, false},
        {"expression anchored at the line's end", regular("01$"), u"Victim 01 "_s, false},
        {"expression, no match", regular("^\\d{3}"), u"40VEDU"_s, false},
    };
    for (const TMatchCase& c : cases) {
        // Every case must also build a valid matcher, so a pattern that fails to compile cannot
        // pass as a mere non-match.
        const TLineMatcher matcher(c.Query);
        EXPECT_TRUE(matcher.IsValid()) << c.Name;
        EXPECT_EQ(matcher.Matches(c.Line), c.Matches) << c.Name;
    }
}

// A pattern that does not compile is said in words with where it goes wrong,
// and matches nothing; as plain text the same characters are fine.
TEST(LineMatcherTest, AnInvalidExpressionIsSaidAndMatchesNothing) {
    const TLineMatcher bad(TFindQuery{u"Victim (01"_s, false, true});
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(bad.Error().startsWith(u"The regular expression is not valid: "_s))
        << bad.Error().toStdString();
    // The error gives the position where the pattern fails, not just that it fails.
    EXPECT_TRUE(bad.Error().contains(u"at character 11"_s)) << bad.Error().toStdString();
    // An invalid expression matches nothing, not even its own text.
    EXPECT_FALSE(bad.Matches(u"Victim (01"_s));

    const TLineMatcher plain(TFindQuery{u"Victim (01"_s, false, false});
    EXPECT_TRUE(plain.IsValid());
    EXPECT_TRUE(plain.Matches(u"a Victim (01)"_s));
}

// Ten rows, searched from row 4: rows 4, 5, 6 are looked at first, then the
// rest in the order 7, 8, 9, 0, 1, 2, 3; rows 1, 5 and 8 match.
class FindMatchesTest : public ::testing::Test {
protected:
    // Ten rows, with the search starting at row 4.
    FindMatchesTest() : Matches(10, 4) {}
    // Three rows looked at (4, 5, 6), of which only row 5 matches.
    void LookAtFirstThree() { Matches.Add(3, std::vector<qint32>{5}); }
    // The remaining seven rows, whose matches arrive in search order, 8 before 1, not in row
    // order.
    void LookAtTheRest() { Matches.Add(7, std::vector<qint32>{8, 1}); }

    TFindMatches Matches;
};

// Row and Wrapped are compared only when State is Found.
struct TNearestCase {
    qsizetype From;
    bool Forward;
    bool Inclusive;
    TFindMatches::TNearest::TState State;
    qsizetype Row;
    bool Wrapped;
};

void ExpectNearest(const TFindMatches& AMatches, const TNearestCase& ACase) {
    const TFindMatches::TNearest nearest =
        AMatches.Nearest(ACase.From, ACase.Forward, ACase.Inclusive);
    // Names the case in failure messages, e.g. from 5 forward, inclusive.
    const QString name = QStringLiteral("from %1 %2%3")
                             .arg(ACase.From)
                             .arg(ACase.Forward ? u"forward"_s : u"back"_s)
                             .arg(ACase.Inclusive ? u", inclusive"_s : QString());
    EXPECT_EQ(nearest.State, ACase.State) << name.toStdString();
    if (ACase.State == TFindMatches::TNearest::Found) {
        EXPECT_EQ(nearest.Row, ACase.Row) << name.toStdString();
        EXPECT_EQ(nearest.Wrapped, ACase.Wrapped) << name.toStdString();
    }
}

constexpr auto Found = TFindMatches::TNearest::Found;
constexpr auto Unknown = TFindMatches::TNearest::Unknown;
constexpr auto None = TFindMatches::TNearest::None;

// While rows are still to be looked at, a match is known only when no such
// row lies between.
TEST_F(FindMatchesTest, AMatchIsKnownOnlyWhenNoRowBetweenIsStillToBeLookedAt) {
    // Before any Add nothing is known, not even at the start row.
    ExpectNearest(Matches, {4, true, true, Unknown, -1, false});
    LookAtFirstThree();
    EXPECT_FALSE(Matches.IsComplete());
    EXPECT_EQ(Matches.Count(), 1);
    // A match gets no ordinal until every row has been looked at, since a match at a lower row
    // could still arrive and shift its number.
    EXPECT_EQ(Matches.OrdinalOf(5), 0); // not counted yet
    const TNearestCase cases[] = {
        {4, true, true, Found, 5, false},
        {4, true, false, Found, 5, false},
        {5, true, true, Found, 5, false},
        {5, true, false, Unknown, -1, false}, // row 7 may match
        {6, false, false, Found, 5, false},
        {5, false, false, Unknown, -1, false}, // row 3 may match
        {8, true, false, Unknown, -1, false},  // not looked at itself
    };
    for (const TNearestCase& c : cases)
        ExpectNearest(Matches, c);
}

TEST_F(FindMatchesTest, OnceEveryRowIsLookedAtTheWalkGoesRoundTheEnd) {
    LookAtFirstThree();
    LookAtTheRest();
    EXPECT_TRUE(Matches.IsComplete());
    EXPECT_EQ(Matches.Count(), 3);
    // Wrapped means the walk crossed the end of the rows between 9 and 0, not the search's start
    // row: from 5 back to 1 passes row 4 yet is not wrapped, while from 8 forward reaches 1 only
    // by way of 9 and 0.
    const TNearestCase cases[] = {
        {5, true, false, Found, 8, false},  {8, true, false, Found, 1, true},
        {9, true, true, Found, 1, true},    {1, false, false, Found, 8, true},
        {5, false, false, Found, 1, false}, {0, false, true, Found, 8, true},
        {3, false, true, Found, 1, false},  {1, true, true, Found, 1, false},
    };
    for (const TNearestCase& c : cases)
        ExpectNearest(Matches, c);
    // Ordinals count matches in row order, 1, 5, 8, not in the order they were added; a row that
    // does not match gets 0.
    EXPECT_EQ(Matches.OrdinalOf(1), 1);
    EXPECT_EQ(Matches.OrdinalOf(5), 2);
    EXPECT_EQ(Matches.OrdinalOf(8), 3);
    EXPECT_EQ(Matches.OrdinalOf(6), 0);
}

TEST(FindMatchesEdgeTest, NoMatchAnOnlyMatchAndNoRows) {
    TFindMatches none(5, 2);
    // All five rows looked at and none matching gives None rather than Unknown.
    none.Add(5, {});
    ExpectNearest(none, {2, true, false, None, -1, false});

    TFindMatches only(5, 0);
    only.Add(5, std::vector<qint32>{3});
    // From the only match, both ways come back to it without passing it.
    ExpectNearest(only, {3, true, false, Found, 3, false});
    ExpectNearest(only, {3, false, false, Found, 3, false});
    // From row 4 forward the walk passes row 4, wraps to 0, and reaches 3.
    ExpectNearest(only, {4, true, false, Found, 3, true});

    // With no rows there is nothing to look at, so the matches are complete from the start.
    const TFindMatches empty(0, 0);
    EXPECT_TRUE(empty.IsComplete());
    ExpectNearest(empty, {0, true, true, None, -1, false});
}

class RecordFinderTest : public ::testing::Test {
protected:
    // The finder receives the lines as a shared pointer to const, so it shares them without
    // changing them.
    static std::shared_ptr<const TRecordLines> Store(const QStringList& ALines) {
        auto store = std::make_shared<TRecordLines>();
        for (const QString& line : ALines)
            store->Append(line);
        return store;
    }

    // ACount copies of ALine, with AOthers replacing the line at each given index.
    static std::shared_ptr<const TRecordLines> Many(qsizetype ACount, const QString& ALine,
                                                    const QMap<qsizetype, QString>& AOthers) {
        auto store = std::make_shared<TRecordLines>();
        for (qsizetype i = 0; i < ACount; ++i)
            store->Append(AOthers.value(i, ALine));
        return store;
    }

    // Runs the event loop for up to 30 seconds and returns false on timeout, so a stalled worker
    // fails the test instead of hanging it.
    static bool WaitUntilComplete(const TRecordFinder& AFinder) {
        return QTest::qWaitFor([&] { return AFinder.Matches().IsComplete(); }, 30000);
    }

    // A positive ordinal marks a match, so scanning every row lists the matches in row order
    // whatever order they were found in.
    static std::vector<qsizetype> Rows(const TFindMatches& AMatches) {
        std::vector<qsizetype> rows;
        for (qsizetype row = 0; row < AMatches.Rows(); ++row)
            if (AMatches.OrdinalOf(row) > 0)
                rows.push_back(row);
        return rows;
    }

    // Case-insensitive literal text.
    static TFindQuery Plain(const QString& AText) { return {AText, false, false}; }
};

// With only some lines listed, the rows are those lines in order, and only
// they are looked through.
TEST_F(RecordFinderTest, LooksThroughEveryLineOrOnlyTheListedOnes) {
    const auto lines =
        Store({u"alpha"_s, u"beta"_s, u"Alpha beta"_s, u"gamma"_s, u"ALPHA"_s, u"delta"_s});
    TRecordFinder finder;
    // Without a listing every line is a row; matching ignores case, so rows 0, 2 and 4 match.
    finder.Find(Plain(u"alpha"_s), {lines, std::nullopt}, 3);
    ASSERT_TRUE(WaitUntilComplete(finder));
    EXPECT_EQ(Rows(finder.Matches()), (std::vector<qsizetype>{0, 2, 4}));

    finder.Find(Plain(u"alpha"_s), {lines, std::vector<qint32>{1, 2, 3, 5}}, 0);
    ASSERT_TRUE(WaitUntilComplete(finder));
    EXPECT_EQ(finder.Matches().Rows(), 4);
    EXPECT_EQ(Rows(finder.Matches()), (std::vector<qsizetype>{1})); // line 2 is row 1

    // An empty listing is complete at once, without waiting on the worker.
    finder.Find(Plain(u"alpha"_s), {lines, std::vector<qint32>{}}, 0);
    EXPECT_TRUE(finder.Matches().IsComplete());
    EXPECT_EQ(finder.Matches().Count(), 0);
}

// The first match is reported on its own, before the rest are counted: the
// window can show it at once.
TEST_F(RecordFinderTest, TheFirstMatchComesBeforeTheCount) {
    const qsizetype count = 300'000;
    const auto lines =
        Many(count, u"40VEDU Victim 01"_s, {{1'000, u"Offender"_s}, {count - 1, u"Offender"_s}});
    TRecordFinder finder;
    std::vector<std::pair<qsizetype, bool>> reports; // count so far, complete
    QObject::connect(&finder, &TRecordFinder::MatchesAdded, [&] {
        reports.emplace_back(finder.Matches().Count(), finder.Matches().IsComplete());
    });
    finder.Find(Plain(u"offender"_s), {lines, std::nullopt}, 10);
    ASSERT_TRUE(WaitUntilComplete(finder));
    // At least two reports are needed: one with the first match alone, and the final complete one.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front(), std::make_pair(qsizetype(1), false));
    EXPECT_EQ(reports.back(), std::make_pair(qsizetype(2), true));
    // Searching forward from row 10 with the start included finds row 1,000 first.
    const auto nearest = finder.Matches().Nearest(10, true, true);
    EXPECT_EQ(nearest.Row, 1'000);
}

// A new search drops the old one: nothing it would still report arrives.
TEST_F(RecordFinderTest, ANewSearchOrClearDropsTheOldOne) {
    const auto many = Many(500'000, u"Victim"_s, {});
    const auto few = Store({u"Victim"_s, u"Offender"_s});
    TRecordFinder finder;
    QSignalSpy added(&finder, &TRecordFinder::MatchesAdded);
    finder.Find(Plain(u"victim"_s), {many, std::nullopt}, 0);
    // The second search starts at once, before the first could finish; the checks after it show
    // none of the first search's matches remain.
    finder.Find(Plain(u"offender"_s), {few, std::nullopt}, 0);
    ASSERT_TRUE(WaitUntilComplete(finder));
    // Delivers any queued reports, so a late one from the dropped search would show up here.
    QCoreApplication::processEvents();
    // Two rows means the matches belong to the short list, not the 500,000-line one.
    EXPECT_EQ(finder.Matches().Rows(), 2);
    EXPECT_EQ(Rows(finder.Matches()), (std::vector<qsizetype>{1}));

    finder.Find(Plain(u"victim"_s), {many, std::nullopt}, 0);
    finder.Clear();
    // Counted before the queued events are delivered, so any report arriving after Clear would
    // raise the count.
    const qsizetype reportsBefore = added.count();
    QCoreApplication::processEvents();
    EXPECT_EQ(added.count(), reportsBefore);
    EXPECT_FALSE(finder.IsActive());
    EXPECT_EQ(finder.Matches().Count(), 0);
}

TEST(LineNumberTextTest, TakesTheNumberAloneOrTheCheckersLine) {
    // Accepted are a bare number with or without blanks, "line N", "Line N:" and a checker line
    // with text after the colon; zero is accepted, while empty text, two numbers, a sign, trailing
    // letters and a value too large for a 64-bit integer give no number.
    const std::pair<const char*, std::optional<qsizetype>> cases[] = {
        {"42", 42},
        {"  42 ", 42},
        {"line 42", 42},
        {"Line 7:", 7},
        {"  line 1234: Victim, expected 240, actual 239: Age of Victim", 1234},
        {"0", 0},
        {"", std::nullopt},
        {"line", std::nullopt},
        {"4 2", std::nullopt},
        {"-3", std::nullopt},
        {"42x", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParseLineNumber(QString::fromUtf8(text)), number) << text;
}

} // namespace

// The application object is created before any test, because the finder's reports need an event
// loop to arrive.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // the worker reports through its event loop
    ::testing::InitGoogleTest(&argc, argv);
    // Returns 0 only when every test passes.
    return RUN_ALL_TESTS();
}
