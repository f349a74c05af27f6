// Opening files as people expect: a file named at start or dropped on the
// window opens as File > Open opens it; the recent files and the last folder
// are kept between runs.

#include "tests/app/WindowFixture.h"

#include "platform/text/FileNames.h"

#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <cstdio>

namespace {

class FileOpeningTest : public WindowTest {
protected:
    void SetUp() override {
        // Each test starts as a user who has opened nothing yet.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon"),
                  QStringLiteral("Quillon"))
            .clear();
        WindowTest::SetUp();
    }

    // The window as the next run of the program makes it.
    void Restart() {
        TearDown();
        WindowTest::SetUp();
    }

    QStringList RecentItems() {
        QStringList items;
        for (QAction* item : W().miRecentFiles->actions())
            items << item->text();
        return items;
    }

    // Drops Data on the window; true when the window took the drag.
    bool Drop(const QMimeData& AData) {
        const QPoint at(W().width() / 2, W().height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&W(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&W(), &drop);
        Settle();
        return true;
    }
};

// What the program does with a file named on its command line.
TEST_F(FileOpeningTest, AFileNamedAtStartIsListedAsFileOpenListsIt) {
    const QString path = WriteFile(QStringLiteral("start.txt"), "first\r\nsecond\r\n");
    const QString before = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    W().OpenMessageFile(QStringLiteral("start.txt"));
    QDir::setCurrent(before);
    EXPECT_EQ(GridRows(), QStringList({"first", "second"}));
    EXPECT_EQ(W().lblReportNumber->text(), "File: " + path);
    EXPECT_FALSE(W().btnExecute->isEnabled());
    EXPECT_EQ(W().cbSegment->currentIndex(), -1);
    EXPECT_EQ(RecentItems(), QStringList({"&1 " + path})) << "kept with its whole path";
}

TEST_F(FileOpeningTest, ADroppedFileOpensAndOtherDropsAreRefused) {
    const QString path = WriteFile(QStringLiteral("dropped.txt"), "one\r\n");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    ASSERT_TRUE(Drop(file));
    EXPECT_EQ(GridRows(), QStringList({"one"}));
    EXPECT_EQ(W().lblReportNumber->text(), "File: " + path);
    EXPECT_EQ(RecentItems(), QStringList({"&1 " + path}));

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    EXPECT_FALSE(Drop(text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/records.txt"))});
    EXPECT_FALSE(Drop(web));
    EXPECT_EQ(GridRows(), QStringList({"one"}));

    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(Dir.filePath(QStringLiteral("gone.txt")))});
    ASSERT_TRUE(Drop(missing));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("gone.txt")) << Errors[0].toStdString();
    EXPECT_EQ(GridRows(), QStringList({"one"})) << "the list is kept";
}

TEST_F(FileOpeningTest, RecentFilesAreListedNewestFirstKeptAcrossRunsAndOpen) {
    QStringList paths;
    for (int i = 1; i <= 8; ++i)
        paths << WriteFile(QStringLiteral("file%1 &\tco.txt").arg(i), QByteArray::number(i));
    const auto caption = [](QString APath) { return APath.replace("&", "&&").replace("\t", " "); };
    OpenFile(paths[0]);
    OpenFile(paths[1]);
    OpenFile(paths[0]);
    EXPECT_EQ(RecentItems(), QStringList({"&1 " + caption(paths[0]), "&2 " + caption(paths[1])}));
    EXPECT_TRUE(W().miRecentFiles->isEnabled());

    for (const QString& path : paths)
        OpenFile(path);
    Restart();
    const QStringList items = RecentItems();
    ASSERT_EQ(items.size(), TRecentFiles::MaxFiles);
    EXPECT_TRUE(items.first().endsWith("file8 && co.txt"));
    EXPECT_TRUE(items.last().endsWith("file3 && co.txt"));

    Choose(W().miRecentFiles->actions()[2]);
    EXPECT_EQ(GridRows(), QStringList({"6"}));
    EXPECT_TRUE(RecentItems().first().endsWith("file6 && co.txt"));
}

TEST_F(FileOpeningTest, FileOpenStartsInTheFolderOfTheFileOpenedLast) {
    CancelOpen();
    EXPECT_EQ(Dialog->InitialFolder(), "") << "nothing opened yet";
    QDir(Dir.path()).mkdir(QStringLiteral("sub"));
    OpenFile(WriteFile(QStringLiteral("sub/records.txt"), "x\r\n"));
    CancelOpen();
    EXPECT_EQ(Dialog->InitialFolder(), Dir.filePath(QStringLiteral("sub")));

    Restart();
    CancelOpen();
    EXPECT_EQ(Dialog->InitialFolder(), Dir.filePath(QStringLiteral("sub")));
}

// A long name in the status line gives up its middle, never the file's own
// name, and leaves the counts in sight.
TEST_F(FileOpeningTest, ALongNameLeavesTheCountsInTheStatusLine) {
    const QString folder = QString(200, u'f') + u'/' + QString(200, u'g');
    ASSERT_TRUE(QDir(Dir.path()).mkpath(folder));
    OpenFile(WriteFile(folder + QStringLiteral("/the-records.txt"), "x\r\n"));
    W().resize(W().minimumSize());
    Settle();
    const QString shown = W().lblStatusSource->ShownText();
    EXPECT_TRUE(shown.startsWith("File: ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/the-records.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u'\u2026')) << shown.toStdString();
    EXPECT_LE(W().lblStatusVerdicts->geometry().right(), W().StatusBar->width());
    EXPECT_TRUE(W().lblStatusVerdicts->isVisible());
    EXPECT_EQ(W().lblStatusSource->toolTip(), W().lblReportNumber->text());
}

// The status line goes on naming the file whose records are listed.
TEST_F(FileOpeningTest, AFileThatCannotBeReadIsNotRemembered) {
    OpenFile(Dir.filePath(QStringLiteral("missing.txt")));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(RecentItems().isEmpty());
    EXPECT_FALSE(W().miRecentFiles->isEnabled());

    const QString listed = WriteFile(QStringLiteral("listed.txt"), "x\r\n");
    OpenFile(listed);
    OpenFile(Dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(RecentItems(), QStringList({"&1 " + listed}));
    EXPECT_EQ(W().lblStatusSource->text(), "File: " + listed);
    EXPECT_EQ(W().lblStatusRecords->text(), "1 record");
}

// Names keep every byte, in the list and across runs, named relative to the
// current folder too.
TEST_F(FileOpeningTest, ANameThatIsNotUtf8IsKeptWholeAcrossRuns) {
    const QByteArray name = Dir.path().toUtf8() + "/caf\xe9.txt";
    {
        std::FILE* out = std::fopen(name.constData(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("bytes\r\n", out);
        std::fclose(out);
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(Dir.path());
    W().OpenMessageFile(DecodeFileName("./caf\xe9.txt"));
    QDir::setCurrent(before);
    Restart();
    Choose(W().miRecentFiles->actions().value(0));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_EQ(GridRows(), QStringList({"bytes"}));
    std::remove(name.constData()); // the temporary folder cannot remove what Qt cannot name
}

} // namespace
