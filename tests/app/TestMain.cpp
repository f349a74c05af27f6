#include "QuillonApplication.h"

#include <gtest/gtest.h>

// The window tests need the application object; CTest's test discovery runs
// this binary without the tests' environment, so the offscreen platform is
// chosen here when nothing else is.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQuillonApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
