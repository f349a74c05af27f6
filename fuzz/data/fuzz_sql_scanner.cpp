// Any text as the SQL of a query or stored procedure call:
// - the rewritten text holds one "?" outside quotes, brackets and comments
//   for each parameter found, and none inside them;
// - putting ":Name" back for each "?" gives the text as written, each name
//   whole (letters, digits, "_");
// - parameters are values, never the table: the FROM table is the same
//   before and after the rewrite;
// - a table name written back with brackets splits into the same parts.
#include "platform/data/SqlScanner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition) {
    if (!ACondition)
        std::abort();
}

bool IsNameChar(QChar AChar) {
    return AChar.isLetterOrNumber() || AChar == u'_';
}

// The server's rules: '...', "..." and [...] with the closing character
// doubled inside, "--" to the end of the line, and /* */ nested.
// Returns the position after the quoted text or comment at APos, or APos.
qsizetype ProtectedEnd(const QString& AText, qsizetype APos) {
    const QStringView rest = QStringView(AText).mid(APos);
    if (rest.startsWith(u'\'') || rest.startsWith(u'"') || rest.startsWith(u'[')) {
        const QChar close = rest[0] == u'[' ? QChar(u']') : rest[0];
        qsizetype i = APos + 1;
        while (i < AText.size()) {
            if (AText[i] == close && (i + 1 == AText.size() || AText[i + 1] != close))
                return i + 1;
            i += AText[i] == close ? 2 : 1;
        }
        return AText.size();
    }
    if (rest.startsWith(u"--")) {
        const qsizetype newline = AText.indexOf(u'\n', APos);
        return newline < 0 ? AText.size() : newline + 1;
    }
    if (rest.startsWith(u"/*")) {
        int depth = 0;
        qsizetype i = APos;
        while (i + 1 < AText.size()) {
            const QStringView pair = QStringView(AText).mid(i, 2);
            if (pair == u"/*") {
                ++depth;
                i += 2;
            } else if (pair == u"*/") {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        return AText.size();
    }
    return APos;
}

// How many "?" stand outside quoted texts and comments.
qsizetype OpenMarkers(const QString& AText) {
    qsizetype count = 0;
    qsizetype i = 0;
    while (i < AText.size()) {
        const qsizetype end = ProtectedEnd(AText, i);
        if (end != i) {
            i = end;
            continue;
        }
        count += AText[i] == u'?' ? 1 : 0;
        ++i;
    }
    return count;
}

// AParsed's text with each "?" back as ":" and its name; every name must be
// whole and end where the written name ends.
QString WithNamesBack(const TParsedSQL& AParsed, const QString& AWritten) {
    QString text;
    qsizetype marker = 0;
    for (const QChar c : AParsed.OdbcText) {
        if (c != u'?') {
            text.append(c);
            continue;
        }
        Check(marker < AParsed.MarkerNames.size());
        const QString& name = AParsed.MarkerNames[marker++];
        Check(!name.isEmpty() && std::all_of(name.cbegin(), name.cend(), IsNameChar));
        text.append(u':' + name);
        Check(text.size() >= AWritten.size() || !IsNameChar(AWritten[text.size()]));
    }
    Check(marker == AParsed.MarkerNames.size());
    return text;
}

QString Bracketed(const QStringList& AParts) {
    QStringList quoted;
    for (const QString& part : AParts)
        quoted.append(u'[' + QString(part).replace(u']', QStringLiteral("]]")) + u']');
    return quoted.join(u'.');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    // A "?" the text already holds would look like a marker in the result;
    // the scanner leaves such a character alone, so it is put out of the way.
    QString sql = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    sql.replace(u'?', u'!');

    const TParsedSQL parsed = ParseSQLParams(sql);
    Check(parsed.OdbcText.count(u'?') == parsed.MarkerNames.size());
    Check(OpenMarkers(parsed.OdbcText) == parsed.MarkerNames.size());
    Check(WithNamesBack(parsed, sql) == sql);
    Check(!parsed.HasReturnSlot || !parsed.MarkerNames.isEmpty());

    const QStringList table = FindFromTableName(sql);
    Check(FindFromTableName(parsed.OdbcText) == table);
    Check(table.isEmpty() || !table.last().isEmpty());
    Check(SplitObjectName(Bracketed(table)) == table);
    return 0;
}
