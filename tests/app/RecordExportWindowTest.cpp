// File > Save Records As… and File > Export Check Results… in the window:
// every record of the source is written, the dialog says so, the status line
// says where, and a file that cannot be written is reported.

#include "tests/app/WindowFixture.h"

#include "app/RecordExport.h"
#include "app/SaveDialog.h"
#include "retrieval/SegmentTypes.h"
#include "tests/support/RecordBuilder.h"

#include <QPushButton>
#include <QStatusBar>

namespace {

// Answers the file-save dialog as a test tells it, and keeps its title.
class TScriptedSaveDialog : public TSaveDialog {
public:
    using TSaveDialog::TSaveDialog;
    std::optional<QString> Answer;
    QString TitleShown;

    bool Execute(QWidget*) override {
        TitleShown = Title;
        if (!Answer)
            return false;
        FileName = *Answer;
        return true;
    }
};

class RecordExportWindowTest : public WindowTest {
protected:
    bool WithSite() const override { return false; }

    void SetUp() override {
        WindowTest::SetUp();
        SaveDialog = new TScriptedSaveDialog(nullptr);
        Export().SetSaveDialog(SaveDialog);
    }

    TRecordExport& Export() { return *W().RecordExport; }

    // Chooses Item with the dialog answering Path, and waits until the file is written.
    void SaveThrough(QAction* AItem, const QString& APath) {
        SaveDialog->Answer = APath;
        Choose(AItem);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Export().Running(); }, 30000));
        Settle();
    }

    void OpenSampleAndWaitForVerdicts() {
        OpenFile(QStringLiteral(QUILLON_SAMPLE));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 30000));
        Settle();
    }

    TScriptedSaveDialog* SaveDialog = nullptr;
};

TEST_F(RecordExportWindowTest, NothingToWriteBeforeARecordIsListed) {
    EXPECT_FALSE(Export().miSaveRecords->isEnabled());
    EXPECT_FALSE(Export().miExportResults->isEnabled());
    OpenText("    1 a record\r\n");
    EXPECT_TRUE(Export().miSaveRecords->isEnabled());
    EXPECT_TRUE(Export().miExportResults->isEnabled());
    OpenText("");
    EXPECT_FALSE(Export().miSaveRecords->isEnabled());
}

// With only the bad records shown, every record is still saved, and the
// dialog says so; the saved file opens as the same records with the same verdicts.
TEST_F(RecordExportWindowTest, SavedRecordsOpenAgainWithTheSameVerdicts) {
    OpenSampleAndWaitForVerdicts();
    const QStringList rows = GridRows();
    const QString verdicts = W().lblStatusVerdicts->text();
    Choose(W().miOnlyBad);
    const qsizetype bad = Grid().Model()->BadRowCount();
    ASSERT_GT(bad, 0);

    const QString path = Dir.filePath(QStringLiteral("saved.txt"));
    SaveThrough(Export().miSaveRecords, path);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(SaveDialog->TitleShown,
              QStringLiteral("Save Records As: All %1 records, the %2 hidden too")
                  .arg(rows.size())
                  .arg(rows.size() - bad));
    EXPECT_EQ(W().StatusBar->currentMessage(),
              QStringLiteral("Saved %1 records to %2").arg(rows.size()).arg(path));

    Choose(W().miOnlyBad);
    OpenFile(path);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Grid().Model()->Verdicts().IsComplete(); }, 30000));
    Settle();
    EXPECT_EQ(GridRows(), rows);
    EXPECT_EQ(W().lblStatusVerdicts->text(), verdicts);
}

TEST_F(RecordExportWindowTest, CheckResultsHaveARowPerRecord) {
    OpenSampleAndWaitForVerdicts();
    const QString path = Dir.filePath(QStringLiteral("results.csv"));
    SaveThrough(Export().miExportResults, path);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(SaveDialog->TitleShown,
              QStringLiteral("Export Check Results: All %1 records").arg(Grid().RowCount() - 1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    EXPECT_EQ(rows.size(), 1 + Grid().RowCount()); // the header, the records, the end
    EXPECT_TRUE(rows[0].startsWith("Line,Segment Type,"));
    EXPECT_TRUE(rows[1].startsWith("1,"));
}

// The error box names the file and why; the file there stays as it was.
TEST_F(RecordExportWindowTest, AFileThatCannotBeWrittenIsReported) {
    OpenText("    1 a record\r\n");
    const QString path = Dir.filePath(QStringLiteral("no folder/saved.txt"));
    SaveThrough(Export().miSaveRecords, path);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Could not save \"%1\": ").arg(path)))
        << Errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Export().miSaveRecords->isEnabled()) << "the window goes on";
}

class FetchedReportExportTest : public RecordExportWindowTest {
protected:
    bool WithSite() const override { return true; }
};

// A fetched report, saved, can be checked later without the site.
TEST_F(FetchedReportExportTest, ASavedReportOpensAsTheSameRecords) {
    PickSegment(stGAClearance); // the month's zero report and four clearances, whatever the key
    QTest::mouseClick(W().btnExecute, Qt::LeftButton);
    WaitForFetch();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    const QStringList rows = GridRows();
    ASSERT_GT(rows.size(), 1);

    const QString path = Dir.filePath(QStringLiteral("report.txt"));
    SaveThrough(Export().miSaveRecords, path);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    OpenFile(path);
    EXPECT_EQ(GridRows(), rows);
}

TEST_F(RecordExportWindowTest, ACancelledDialogWritesNothing) {
    OpenText("    1 a record\r\n");
    SaveDialog->Answer.reset();
    Choose(Export().miExportResults);
    EXPECT_FALSE(Export().Running());
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"records.txt"});
}

} // namespace
