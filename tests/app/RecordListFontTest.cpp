// View > Fixed-Width Font: the record list in a fixed-pitch face, chosen by
// the user and remembered by the next window.

#include "tests/app/WindowFixture.h"

#include "app/Graphics.h"

#include <QFontInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

class RecordListFontTest : public WindowTest {
protected:
    // The user's settings start empty, in a folder of this test's own.
    void SetUp() override {
        ASSERT_TRUE(Scratch.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Scratch.path());
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, UsualSettings);
    }
    bool WithSite() const override { return false; }

    // A window as the next run of the program opens it.
    void OpenNextWindow() {
        Window.reset();
        WindowTest::SetUp();
    }
    bool ListIsFixedPitch() { return QFontInfo(Grid().font()).fixedPitch(); }

    const QString UsualSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QTemporaryDir Scratch;
};

TEST_F(RecordListFontTest, TheChoiceIsKeptForTheNextWindowAndTheRowsKeepTheirHeight) {
    EXPECT_FALSE(W().miFixedWidthFont->isChecked());
    EXPECT_EQ(Grid().font(), W().font()) << "the window's own font at start";
    EXPECT_FALSE(ListIsFixedPitch());

    Choose(W().miFixedWidthFont);
    EXPECT_TRUE(ListIsFixedPitch());
    const QFontMetrics metrics(Grid().font());
    EXPECT_LE(metrics.height(), TMessageGrid::DefaultRowHeight) << "a line fits its row";
    EXPECT_EQ(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'W'));

    OpenNextWindow();
    EXPECT_TRUE(W().miFixedWidthFont->isChecked());
    EXPECT_TRUE(ListIsFixedPitch());
    OpenText("record one\r\nrecord two\r\n");
    EXPECT_EQ(Grid().rowHeight(0), TMessageGrid::DefaultRowHeight + TMessageGrid::GridLineWidth);

    Choose(W().miFixedWidthFont);
    OpenNextWindow();
    EXPECT_FALSE(W().miFixedWidthFont->isChecked());
    EXPECT_EQ(Grid().font(), W().font());
}

} // namespace
