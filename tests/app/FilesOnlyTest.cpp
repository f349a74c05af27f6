// The window without a site: a viewer of record files, with what would fetch
// switched off, and the site's own report a menu item away.

#include "tests/app/WindowFixture.h"

#include "app/SiteInformationDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

namespace {

class FilesOnlyTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }
};

TEST_F(FilesOnlyTest, FilesOpenAndJudgeWhileNothingFetches) {
    EXPECT_FALSE(W().HasSite());
    EXPECT_TRUE(W().lblStatusSite->isVisible());
    EXPECT_EQ(W().lblStatusSite->text(), "Files only: no site database");
    for (QWidget* input :
         {static_cast<QWidget*>(W().cbSegment), static_cast<QWidget*>(W().edRecordKey),
          static_cast<QWidget*>(W().cbTestFormat), static_cast<QWidget*>(W().btnExecute)})
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();

    OpenText("    1 one\n    1 two\n");
    EXPECT_EQ(GridRows(), QStringList({"    1 one", "    1 two"}));
    EXPECT_TRUE(W().lblReportNumber->text().startsWith("File: "));
    EXPECT_FALSE(W().btnExecute->isEnabled());
    EXPECT_FALSE(W().cbSegment->isEnabled());
    // Enter fetches nothing.
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_FALSE(W().Fetching());
    EXPECT_TRUE(W().lblReportNumber->text().startsWith("File: "));
    EXPECT_TRUE(Errors.isEmpty());
}

// Help > Site Information shows each step of finding the site (here the
// first fails: this test has no settings file) and copies it whole.
TEST_F(FilesOnlyTest, SiteInformationShowsTheStepsAndCopiesThem) {
    QString shown;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TSiteInformationDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->memReport->toPlainText();
        dialog->btnCopy->click();
        dialog->btnClose->click();
        watch.stop();
    });
    watch.start();
    W().miSiteInformation->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.startsWith("1. Settings file: ")) << shown.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    EXPECT_TRUE(W().miSiteInformation->isEnabled());
}

// Help > About names the version and what the program runs on.
TEST_F(FilesOnlyTest, AboutNamesTheVersionsAndTheSettingsFile) {
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8+7.gabc"));
    const QString shown = MessageBoxText(W().miAbout);
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_TRUE(shown.startsWith("Quillon 9.8+7.gabc\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\nQt 6.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression("ODBC driver manager: unixODBC \\d+\\.\\d+")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("ODBC driver: FreeTDS (not used: files only)"));
    EXPECT_TRUE(shown.contains("\nSettings file: ")) << shown.toStdString();
}

} // namespace
