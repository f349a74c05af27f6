// The verdicts of a line store, judged in the background and on demand.

#include "app/ListVerdicts.h"
#include "tests/support/RecordBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using Verdict = TRecordVerdict;

class ListVerdictsTest : public ::testing::Test {
protected:
    QString Good() const {
        return RecordBuilder::Fixed(
            RecordBuilder::FieldsOf(SharedMatrices().MTAdminMatrix, {"    ", "1"}));
    }
    QString Short() const { return Good().chopped(1); }
    static QString Unknown() { return QStringLiteral("not a record at all"); }

    static std::shared_ptr<const TRecordLines> Store(const QStringList& ALines) {
        auto store = std::make_shared<TRecordLines>();
        for (const QString& line : ALines)
            store->Append(line);
        return store;
    }

    // Lines of Good records with the given lines put in at their indexes.
    std::shared_ptr<const TRecordLines> ManyGood(qsizetype ACount,
                                                 const QMap<qsizetype, QString>& AOthers = {}) {
        const QString good = Good();
        auto store = std::make_shared<TRecordLines>();
        store->Reserve(ACount * good.size());
        for (qsizetype i = 0; i < ACount; ++i)
            store->Append(AOthers.value(i, good));
        return store;
    }

    static bool WaitUntilComplete(const TListVerdicts& AVerdicts) {
        return QTest::qWaitFor([&] { return AVerdicts.IsComplete(); }, 30000);
    }
};

TEST_F(ListVerdictsTest, JudgesEveryLineAndCountsTheBadOnes) {
    TListVerdicts verdicts;
    QSignalSpy completed(&verdicts, &TListVerdicts::Completed);
    verdicts.Judge(Store({Good(), Short(), Unknown(), Good(), QString(), Short()}));
    // Asked before the worker is done or after: the same answers.
    EXPECT_EQ(verdicts.At(5), Verdict::Mismatch);
    ASSERT_TRUE(WaitUntilComplete(verdicts));
    EXPECT_EQ(completed.count(), 1);
    const Verdict expected[] = {Verdict::Match, Verdict::Mismatch, Verdict::Unknown,
                                Verdict::Match, Verdict::Unknown,  Verdict::Mismatch};
    for (qsizetype i = 0; i < 6; ++i)
        EXPECT_EQ(verdicts.At(i), expected[i]) << i;
    EXPECT_EQ(verdicts.Counts(), (TListVerdicts::TCounts{6, 2, 2}));
}

TEST_F(ListVerdictsTest, FindsTheNearestBadLineGoingRoundTheEnd) {
    TListVerdicts verdicts;
    verdicts.Judge(Store({Good(), Short(), Good(), Unknown(), Good()}));
    const struct {
        qsizetype From;
        bool Forward;
        qsizetype Found;
    } cases[] = {
        {0, true, 1},  {1, true, 3},  {3, true, 1},  {4, true, 1},
        {4, false, 3}, {3, false, 1}, {1, false, 3}, {0, false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verdicts.FindNotMatching(c.From, c.Forward), c.Found)
            << "from " << c.From << (c.Forward ? " forward" : " back");

    verdicts.Judge(Store({Good(), Short(), Good()}));
    EXPECT_EQ(verdicts.FindNotMatching(1, true), 1) << "the only bad line finds itself";
    verdicts.Judge(Store({Good(), Good()}));
    EXPECT_EQ(verdicts.FindNotMatching(0, true), -1);
    EXPECT_EQ(verdicts.FindNotMatching(1, false), -1);
}

// A million records: the worker judges them all while the caller goes on, at
// one byte per record.
TEST_F(ListVerdictsTest, AMillionRecordsAreJudgedInTheBackground) {
    constexpr qsizetype count = 1'000'000;
    TListVerdicts verdicts;
    QSignalSpy completed(&verdicts, &TListVerdicts::Completed);
    verdicts.Judge(ManyGood(count, {{17, Short()}, {count - 2, Unknown()}}));
    EXPECT_EQ(verdicts.MemoryUsed(), count);
    ASSERT_TRUE(WaitUntilComplete(verdicts));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(verdicts.Counts(), (TListVerdicts::TCounts{count, 1, 1}));
    EXPECT_EQ(verdicts.FindNotMatching(17, true), count - 2);
    EXPECT_EQ(verdicts.FindNotMatching(count - 2, true), 17);
}

// New lines replace the old ones at once: the worker on the old lines stops,
// and what it would have reported is never reported.
TEST_F(ListVerdictsTest, NewLinesOrClearStopTheWorkOnTheOldOnes) {
    TListVerdicts verdicts;
    QSignalSpy completed(&verdicts, &TListVerdicts::Completed);
    verdicts.Judge(ManyGood(500'000, {{3, Short()}}));
    verdicts.Judge(Store({Unknown(), Good()}));
    ASSERT_TRUE(WaitUntilComplete(verdicts));
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(verdicts.Counts(), (TListVerdicts::TCounts{2, 0, 1}));

    verdicts.Judge(ManyGood(500'000));
    verdicts.Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 1);
    EXPECT_TRUE(verdicts.IsComplete());
    EXPECT_EQ(verdicts.Count(), 0);
    EXPECT_EQ(verdicts.Counts(), TListVerdicts::TCounts{});
}

// Reads how much address space the process holds now, in bytes.
qint64 AddressSpaceInUse() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// A line the worker has no memory to decode stops the worker with the error
// reported to the owner, never the program.
TEST_F(ListVerdictsTest, AnErrorOfTheWorkerIsReportedNotFatal) {
#ifdef QUILLON_SANITIZE
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    constexpr qsizetype length = 200 << 20;
    auto store = std::make_shared<TRecordLines>();
    store->Append(QString(length, u'x'));
    store->Squeeze();
    const qint64 inUse = AddressSpaceInUse();
    ASSERT_GT(inUse, 0);

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit tight = before;
    // Room for the worker's thread, not for the line decoded to UTF-16.
    tight.rlim_cur = rlim_t(inUse + length);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    TListVerdicts verdicts;
    QSignalSpy failed(&verdicts, &TListVerdicts::Failed);
    verdicts.Judge(store);
    const bool reported = failed.wait(10000);
    setrlimit(RLIMIT_AS, &before);

    ASSERT_TRUE(reported);
    EXPECT_TRUE(verdicts.HasFailed());
    EXPECT_FALSE(verdicts.IsComplete());
    EXPECT_THROW(std::rethrow_exception(failed[0][0].value<std::exception_ptr>()), std::bad_alloc);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // the worker reports through its event loop
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
