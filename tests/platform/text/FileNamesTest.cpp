#include "platform/text/FileNames.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whatever bytes a name holds, it comes back unchanged, through the string
// form and through a URL.
TEST(FileNames, KeepEveryByteOfAName) {
    struct TCase {
        const char* Label;
        QByteArray Bytes;
        QString Name;
    } const cases[] = {
        {"UTF-8", "/tmp/caf\xC3\xA9 #1%.txt", u"/tmp/caf\u00E9 #1%.txt"_qs},
        {"a Latin-1 byte", "/tmp/caf\xE9.txt", u"/tmp/caf\xDCE9.txt"_qs},
        {"a stray continuation byte", "/a\x80", u"/a\xDC80"_qs},
        {"a character cut short", "/a\xE2\x82", u"/a\xDCE2\xDC82"_qs},
        {"an encoded surrogate", "/\xED\xB3\xA9", u"/\xDCED\xDCB3\xDCA9"_qs},
        // U+10080's second half lies among the escapes; it is a character.
        {"a pair whose second half looks escaped", "/\xF0\x90\x82\x80", u"/\U00010080"_qs},
        {"both together", "/\xF0\x90\x82\x80\x80", u"/\U00010080\xDC80"_qs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DecodeFileName(c.Bytes), c.Name);
        EXPECT_EQ(EncodeFileName(c.Name), c.Bytes);
        EXPECT_EQ(FileNameOfUrl(UrlOfFileName(c.Name)), c.Name);
    }
}

// A file dialog answers with a URL that spells a name's bytes in percent
// escapes; Qt's own toLocalFile would make U+FFFD of a Latin-1 one.
TEST(FileNames, FromAFileUrl) {
    EXPECT_EQ(FileNameOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9%25.txt")),
              u"/tmp/caf\xDCE9%.txt"_qs);
    EXPECT_EQ(FileNameOfUrl(QUrl::fromLocalFile(u"/tmp/a b#\u00E9.txt"_qs)),
              u"/tmp/a b#\u00E9.txt"_qs);
}

// A relative name becomes absolute with every byte of it and of the current
// folder kept.
TEST(FileNames, AbsoluteNamesAndFoldersKeepEveryByte) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/caf\xE9";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    const QByteArray before = QFile::encodeName(QDir::currentPath());
    ASSERT_EQ(chdir(folder.constData()), 0);
    const QString relative = u"r\xDCE9.txt"_qs;
    const QString absolute = AbsoluteFileName(relative);
    EXPECT_EQ(chdir(before.constData()), 0);
    rmdir(folder.constData());
    EXPECT_EQ(EncodeFileName(absolute), folder + "/r\xE9.txt");
    EXPECT_EQ(EncodeFileName(FolderOfFileName(absolute)), folder);
    EXPECT_EQ(AbsoluteFileName(u"/a/./b\xDCE9"_qs), u"/a/./b\xDCE9"_qs);

    const struct {
        const char* Name;
        const char* Folder;
    } folders[] = {{"/a/b/c.txt", "/a/b"}, {"/c.txt", "/"}, {"c.txt", ""}, {"a/c.txt", "a"}};
    for (const auto& c : folders)
        EXPECT_EQ(FolderOfFileName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Folder))
            << c.Name;
}

} // namespace
