/*
 * Checks ReadTextFile and TTextFileReader on real files and on pipes. A fixture writes each file
 * into a temporary folder that is removed with the test. The cases put a multi-byte character or a
 * bad byte exactly at the edge of a read, cut a character short at the end of a file, open a name
 * that is not UTF-8, read an empty file, and check the message each open failure raises.
 */
#include "platform/text/TextFile.h"
#include "platform/errors/Exception.h"
#include "platform/text/FileNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class TextFile : public ::testing::Test {
protected:
    QString Write(const QString& AName, const QByteArray& ABytes) {
        return WriteTestFile(Dir, AName, ABytes);
    }
    QTemporaryDir Dir;
};

TEST_F(TextFile, ReadsAWholeFileAcrossPieces) {
    // A multi-byte character straddles the boundary between two pieces.
    QByteArray bytes("\xEF\xBB\xBF");
    // The mark and the run of a's take ChunkBytes - 1 bytes, so the two bytes of ú land on either
    // side of the first ChunkBytes boundary.
    bytes += QByteArray(TTextFileReader::ChunkBytes - 4, 'a');
    bytes += QString(u"\u00FA\u20ACz"_qs).toUtf8();
    const QString text = ReadTextFile(Write("big.txt", bytes));
    EXPECT_EQ(text.size(), TTextFileReader::ChunkBytes - 4 + 3);
    EXPECT_EQ(text.right(3), u"\u00FA\u20ACz"_qs);
}

// A bad byte that ends one read of a pipe must not swallow the line break
// that begins the next one.
TEST_F(TextFile, ReadsAPipeWhoseReadsEndAnywhere) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Reads from the pipe's read end; the test keeps the write end and closes both itself.
    TTextFileReader reader(ends[0], QStringLiteral("pipe"));
    QString text, chunk;
    for (const QByteArray& piece :
         {QByteArray("\xEF\xBB\xBFG12345\xE2"), QByteArray("\nA1234567\n")}) {
        ASSERT_EQ(::write(ends[1], piece.constData(), piece.size()), piece.size());
        // Each write is followed by its own ReadChunk, so the first read ends just after the lone
        // \xE2.
        ASSERT_TRUE(reader.ReadChunk(chunk));
        text += chunk;
    }
    ::close(ends[1]);
    // After the write end closes, ReadChunk keeps returning true until no bytes are left.
    while (reader.ReadChunk(chunk))
        text += chunk;
    ::close(ends[0]);
    EXPECT_EQ(text, u"G12345\uFFFD\nA1234567\n"_qs);
}

TEST_F(TextFile, ABadByteEndingAReadKeepsTheByteAfterIt) {
    QByteArray bytes("\xEF\xBB\xBF");
    // 3 + (ChunkBytes - 4) bytes come first, so \xE2 is the last byte of the first ChunkBytes read
    // and the break starts the next read.
    bytes += QByteArray(TTextFileReader::ChunkBytes - bytes.size() - 1, 'a');
    bytes += "\xE2\nA";
    const QString text = ReadTextFile(Write("bad.txt", bytes));
    EXPECT_EQ(text.right(3), u"\uFFFD\nA"_qs);
}

TEST_F(TextFile, ACharacterCutShortByTheEndIsKept) {
    EXPECT_EQ(ReadTextFile(Write("cut.txt", "\xEF\xBB\xBF"
                                            "12345678\xE2")),
              u"12345678\uFFFD"_qs);
    // After the two-byte UTF-16 mark, the single odd byte gives one U+FFFD.
    EXPECT_EQ(ReadTextFile(Write("odd.txt", "\xFF\xFE"
                                            "a")),
              u"\uFFFD"_qs);
}

// A name in another code page than UTF-8 still opens its file.
TEST_F(TextFile, OpensANameThatIsNotUtf8) {
    const QByteArray path = QFile::encodeName(Dir.path()) + "/caf\xE9.txt";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "text", 4), 4);
    ::close(fd);
    // DecodeFileName keeps the \xE9 byte in the name, so opening it reaches the same file on disk.
    EXPECT_EQ(ReadTextFile(DecodeFileName(path)), "text");
    ::unlink(path.constData()); // QTemporaryDir would leave a name it cannot decode behind
}

TEST_F(TextFile, EmptyFileHasNoText) {
    EXPECT_TRUE(ReadTextFile(Write("empty.txt", {})).isEmpty());
}

TEST_F(TextFile, FailuresNameTheFileAndTheReason) {
    const QString missing = Dir.filePath("missing.txt");
    struct TCase {
        QString Path;
        QString Message;
    } const cases[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
        {Dir.path(), "Cannot open file \"" + Dir.path() + "\". Is a directory"},
    };
    for (const TCase& c : cases) {
        try {
            ReadTextFile(c.Path);
            ADD_FAILURE() << "no error for " << c.Path.toStdString();
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

} // namespace
