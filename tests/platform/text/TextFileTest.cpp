#include "platform/text/TextFile.h"
#include "QtPrinters.h"
#include "TestFiles.h"
#include "platform/errors/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TextFile : public ::testing::Test {
protected:
    QString Write(const QString& Name, const QByteArray& Bytes) {
        return WriteTestFile(Dir, Name, Bytes);
    }
    QTemporaryDir Dir;
};

TEST_F(TextFile, ReadsAWholeFileAcrossPieces) {
    // A multi-byte character straddles the boundary between two pieces.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += QByteArray(TTextFileReader::ChunkBytes - 4, 'a');
    bytes += QString(u"\u00FA\u20ACz"_qs).toUtf8();
    const QString text = ReadTextFile(Write("big.txt", bytes));
    EXPECT_EQ(text.size(), TTextFileReader::ChunkBytes - 4 + 3);
    EXPECT_EQ(text.right(3), u"\u00FA\u20ACz"_qs);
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
