#include "platform/text/FileNames.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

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

} // namespace
