#include "app/QuillonApplication.h"
#include "tests/support/RetrievalSite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

std::unique_ptr<TRetrievalSite> ActiveSite;

// The window tests need the application object; CTest's test discovery runs
// this binary without the tests' environment, so the offscreen platform is
// chosen here when nothing else is.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps its recent files in the user's settings: the tests'
    // user is a folder of their own.
    QTemporaryDir userConfig;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    TQuillonApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The site (a settings file that names the site's database, where
    // ConnectLib holds the connection) starts with the first window that
    // fetches; a window that opens files only needs none.
    const int status = RUN_ALL_TESTS();
    ActiveSite.reset();
    return status;
}
