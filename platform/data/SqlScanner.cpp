/*
 * Scans SQL text one character at a time, stepping over quoted texts, bracketed names and comments
 * so that only the statement's own code is examined. ParseSQLParams copies the text while turning
 * each ":Name" into an ODBC "?" marker and recording the names in order. FindFromTableName looks
 * for the first FROM outside parentheses and reads the dotted name after it. The two skipping
 * helpers are shared by both scans; each returns its start position when nothing applies, so a
 * caller compares the result with the position to tell whether to advance by itself.
 */
#include "platform/data/SqlScanner.h"

#include <QRegularExpression>

namespace {

bool IsNameChar(QChar AChar) {
    return AChar.isLetterOrNumber() || AChar == u'_';
}

// A word of the statement as the server reads it: "@" starts a variable and
// "#" a temporary table, so neither "@From" nor "#from" is the keyword.
bool IsWordChar(QChar AChar) {
    return IsNameChar(AChar) || AChar == u'@' || AChar == u'#' || AChar == u'$';
}

// When APos starts "::" (a scope, as in "SCHEMA::dbo") or a parameter
// (":Name"), the position after it; otherwise APos.
qsizetype SkipColonForm(QStringView AText, qsizetype APos) {
    const qsizetype size = AText.size();
    if (AText[APos] != u':' || APos + 1 >= size)
        return APos;
    if (AText[APos + 1] == u':')
        return APos + 2;
    qsizetype end = APos + 1;
    while (end < size && IsNameChar(AText[end]))
        ++end;
    // With no name character after the colon, as in "a : b", no parameter starts here, so APos
    // comes back and the caller copies the colon as written.
    return end == APos + 1 ? APos : end;
}

// When APos starts a quoted text, a bracketed name or a comment, the position
// after its end (the text's end when it is not closed); otherwise APos.
qsizetype SkipQuotedOrComment(QStringView AText, qsizetype APos) {
    const qsizetype size = AText.size();
    const QChar c = AText[APos];
    const QChar next = APos + 1 < size ? AText[APos + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        for (qsizetype i = APos + 1; i < size; ++i) {
            if (AText[i] != close)
                continue;
            // "'it''s'" is one text: the doubled quote is stepped over and the scan ends only
            // after the final quote.
            if (i + 1 < size && AText[i + 1] == close) { // doubled: part of the text
                ++i;
                continue;
            }
            return i + 1;
        }
        return size;
    }
    if (c == u'-' && next == u'-') {
        // A line comment runs through its newline; one on the last line runs to the end of the
        // text.
        const qsizetype end = AText.indexOf(u'\n', APos);
        return end < 0 ? size : end + 1;
    }
    if (c == u'/' && next == u'*') {
        // The server nests block comments.
        int depth = 0;
        for (qsizetype i = APos; i + 1 < size; ++i) {
            if (AText[i] == u'/' && AText[i + 1] == u'*') {
                ++depth;
                ++i;
            } else if (AText[i] == u'*' && AText[i + 1] == u'/') {
                ++i;
                if (--depth == 0)
                    return i + 1;
            }
        }
        return size;
    }
    return APos;
}

QString Unbracketed(QStringView APart) {
    // Only a part wrapped in brackets loses them, with each "]]" inside turned back into "]":
    // "[a]]b]" gives "a]b".
    if (APart.startsWith(u'[') && APart.endsWith(u']'))
        return APart.mid(1, APart.size() - 2)
            .toString()
            .replace(QStringLiteral("]]"), QStringLiteral("]"));
    return APart.toString();
}

// The parts of the dotted name at APos, plain or bracketed ("db..table" has
// an empty middle part); empty when no name starts there.
QStringList ReadObjectName(QStringView AText, qsizetype APos) {
    QStringList parts;
    const qsizetype size = AText.size();
    qsizetype i = APos;
    while (i < size) {
        qsizetype partEnd = i;
        // A bracketed part ends after its closing bracket, so a dot inside it does not split the
        // name.
        if (AText[i] == u'[')
            partEnd = SkipQuotedOrComment(AText, i);
        else
            while (partEnd < size && (IsNameChar(AText[partEnd]) || AText[partEnd] == u'#'))
                ++partEnd;
        parts.append(Unbracketed(AText.mid(i, partEnd - i)));
        i = partEnd;
        if (i < size && AText[i] == u'.')
            ++i;
        else
            break;
    }
    // A name ending in a dot, or no name at all, leaves empty parts at the end: "x." gives ["x"]
    // and a position at a space gives nothing, while "db..t" keeps its empty middle part.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

TParsedSQL ParseSQLParams(const QString& ASQL) {
    TParsedSQL parsed;
    QString& out = parsed.OdbcText;
    out.reserve(ASQL.size());
    const qsizetype size = ASQL.size();
    qsizetype i = 0;
    while (i < size) {
        // Skipped regions are copied unchanged, so colons inside quotes or comments never become
        // markers.
        const qsizetype skipped = SkipQuotedOrComment(ASQL, i);
        if (skipped != i) {
            out.append(QStringView(ASQL).mid(i, skipped - i));
            i = skipped;
            continue;
        }
        const qsizetype afterColon = SkipColonForm(ASQL, i);
        if (afterColon == i) {
            out.append(ASQL[i]);
            ++i;
        } else if (ASQL[i + 1] == u':') {
            out.append(QStringLiteral("::"));
            i = afterColon;
        } else {
            parsed.MarkerNames.append(ASQL.mid(i + 1, afterColon - i - 1));
            out.append(u'?');
            i = afterColon;
        }
    }
    static const QRegularExpression returnSlot(QStringLiteral("^\\s*\\{\\s*\\?\\s*=\\s*call\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The slot is matched on the rewritten text, so "{:Result = CALL p}" qualifies once ":Result"
    // has become "?".
    parsed.HasReturnSlot = !parsed.MarkerNames.isEmpty() && returnSlot.match(out).hasMatch();
    return parsed;
}

QStringList FindFromTableName(const QString& ASQL) {
    const qsizetype size = ASQL.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < size) {
        const qsizetype skipped = SkipQuotedOrComment(ASQL, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const qsizetype afterColon = SkipColonForm(ASQL, i);
        if (afterColon != i) {
            i = afterColon;
            continue;
        }
        const QChar c = ASQL[i];
        if (c == u'(' || c == u')') {
            // Depth counts open parentheses, so a FROM inside a subquery or function call is
            // passed over.
            depth += c == u'(' ? 1 : -1;
            ++i;
            continue;
        }
        if (!IsWordChar(c)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && IsWordChar(ASQL[end]))
            ++end;
        // A whole word is compared, and "@" and "#" belong to words, so "@From" or "#from" never
        // count as FROM.
        const bool isFrom =
            depth == 0 && QStringView(ASQL)
                                  .mid(i, end - i)
                                  .compare(QStringLiteral("FROM"), Qt::CaseInsensitive) == 0;
        i = end;
        if (!isFrom)
            continue;
        // Only whitespace is skipped, so a comment between FROM and the name leaves an empty
        // result.
        while (i < size && ASQL[i].isSpace())
            ++i;
        return ReadObjectName(ASQL, i);
    }
    return {};
}

QString FindFromTable(const QString& ASQL) {
    const QStringList parts = FindFromTableName(ASQL);
    return parts.isEmpty() ? QString() : parts.last();
}

QStringList SplitObjectName(QStringView AName) {
    // Trimming first keeps a leading space from producing no parts at all.
    return ReadObjectName(AName.trimmed(), 0);
}
