// Where errors go: those of handlers that the program sets off itself, outside
// the delivery of an event, and those that end the program's start.

#include "tests/app/WindowFixture.h"

#include "platform/errors/Exception.h"

#include <stdexcept>

namespace {

using ApplicationTest = WindowTest;

// A signal the program emits itself runs its handler outside event delivery:
// the error is shown and goes no further, through the toolkit's frames or
// otherwise, and the window goes on working.
TEST_F(ApplicationTest, AHandlerErrorOutsideEventDeliveryIsShownAndGoesNoFurther) {
    const QString missing = Dir.filePath(QStringLiteral("missing.txt"));
    Dialog->Answer = missing;
    EXPECT_NO_THROW(W().miOpen->trigger());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0],
              QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));

    OpenText("    4 next\n");
    EXPECT_EQ(W().lblSegmentTile->text(), "Victim");
    EXPECT_EQ(Errors.size(), 1);
}

struct TStartFailure {
    const char* Name;
    std::function<int()> Body;
    const char* Message;
};

class ApplicationRunTest : public ::testing::TestWithParam<TStartFailure> {};

// An error that ends the start goes to the error box and to standard error,
// and the program's exit status is not zero.
TEST_P(ApplicationRunTest, AnErrorEndingTheStartIsShownWrittenAndFailsTheExit) {
    auto* app = qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    QStringList shown;
    app->ExceptionPresenter = [&shown](const QString& AMessage) { shown << AMessage; };
    testing::internal::CaptureStderr();
    const int status = app->Run(GetParam().Body);
    const std::string written = testing::internal::GetCapturedStderr();
    app->ExceptionPresenter = nullptr;

    EXPECT_EQ(status, 1);
    EXPECT_EQ(shown, QStringList{QString::fromUtf8(GetParam().Message)});
    EXPECT_EQ(written, std::string(GetParam().Message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ApplicationRunTest,
    ::testing::Values(
        TStartFailure{"Exception",
                      []() -> int { throw Exception(QStringLiteral("Brixholt.ini not found")); },
                      "Brixholt.ini not found"},
        TStartFailure{"StandardError", []() -> int { throw std::runtime_error("bad_alloc"); },
                      "bad_alloc"},
        TStartFailure{"Other", []() -> int { throw 42; }, "Unknown error."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ApplicationRun, TheExitStatusIsTheBodysWhenNothingFails) {
    auto* app = qobject_cast<TQuillonApplication*>(QCoreApplication::instance());
    EXPECT_EQ(app->Run([] { return 7; }), 7);
}

} // namespace
