/*
 * A recursive-descent parser turns description text into a tree of TStoredObject, and QuoteText
 * and FormatStoredValue write values back in the same form. TParser keeps a position and the
 * current line. Each reading method skips blanks itself and counts newlines, so an error names the
 * line of the token it stopped at. Object reads the header, then loops over nested objects and
 * assignments until "end"; Value chooses a form by its first character. Any fault throws
 * EReadError at once, with no recovery.
 */
#include "platform/components/StoredDescriptionSyntax.h"

#include "platform/components/StoredDescription.h"

namespace {

// isLetter accepts any Unicode letter, not only ASCII ones.
bool IsIdentStart(QChar AC) {
    return AC.isLetter() || AC == u'_';
}
bool IsIdentPart(QChar AC) {
    return AC.isLetterOrNumber() || AC == u'_';
}

class TParser {
public:
    explicit TParser(QStringView AText) : FText(AText) {}

    // Only one top-level object is accepted; anything but blanks after its "end" fails.
    TStoredObject Document() {
        TStoredObject root = Object();
        SkipBlanks();
        if (FPos < FText.size())
            Fail(QStringLiteral("text after the final \"end\""));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString& AWhat) const {
        throw EReadError(QStringLiteral("Line %1: %2").arg(FLine).arg(AWhat));
    }

    void SkipBlanks() {
        // Every character with a code up to space counts as blank, tabs and carriage returns
        // included. Only \n advances the line, so CRLF counts once.
        while (FPos < FText.size() && FText[FPos].unicode() <= u' ') {
            if (FText[FPos] == u'\n')
                ++FLine;
            ++FPos;
        }
    }

    // At the end this returns a null QChar, which matches no symbol and fails every character
    // test, so callers need no separate bounds check.
    QChar Peek() const { return FPos < FText.size() ? FText[FPos] : QChar(); }

    void Expect(char16_t ASymbol) {
        SkipBlanks();
        if (Peek() != ASymbol)
            Fail(QStringLiteral("\"%1\" expected").arg(QChar(ASymbol)));
        ++FPos;
    }

    // An identifier; with ADotted, also names joined by "." (a nested property).
    QString Identifier(bool ADotted) {
        SkipBlanks();
        if (!IsIdentStart(Peek()))
            Fail(QStringLiteral("identifier expected"));
        const qsizetype start = FPos;
        // A dot is taken only when an identifier start follows it. "A.B" reads whole, while "A."
        // and "A.1" stop before the dot.
        while (FPos < FText.size()) {
            if (IsIdentPart(FText[FPos]))
                ++FPos;
            else if (ADotted && FText[FPos] == u'.' && FPos + 1 < FText.size() &&
                     IsIdentStart(FText[FPos + 1]))
                ++FPos;
            else
                break;
        }
        return FText.mid(start, FPos - start).toString();
    }

    // A match needs a non-identifier character after it, so "endless" is not "end" and "objects"
    // is not "object". Letter case is ignored.
    bool AtKeyword(QLatin1StringView AKeyword) {
        SkipBlanks();
        const QStringView rest = FText.mid(FPos);
        return rest.startsWith(AKeyword, Qt::CaseInsensitive) &&
               (rest.size() == AKeyword.size() || !IsIdentPart(rest[AKeyword.size()]));
    }

    TStoredObject Object() {
        if (!AtKeyword(QLatin1StringView("object")))
            Fail(QStringLiteral("\"object\" expected"));
        TStoredObject object;
        object.Line = FLine;
        // Skips the six letters of "object", which AtKeyword has just matched.
        FPos += 6;
        object.ClassName = Identifier(false);
        SkipBlanks();
        // With a colon, the first identifier was the component's name: "object Child:
        // TSomeComponent" gives Name "Child" and ClassName "TSomeComponent". Without a colon, Name
        // stays empty.
        if (Peek() == u':') {
            ++FPos;
            object.Name = object.ClassName;
            object.ClassName = Identifier(false);
        }
        for (;;) {
            if (AtKeyword(QLatin1StringView("end"))) {
                FPos += 3;
                return object;
            }
            if (AtKeyword(QLatin1StringView("object"))) {
                object.Children.push_back(Object());
                continue;
            }
            // This is checked after both keyword tests, so text that ends inside an object reports
            // a missing "end" rather than a missing identifier.
            if (FPos >= FText.size())
                Fail(QStringLiteral("\"end\" expected"));
            // AtKeyword has already skipped the blanks, so this is the line on which the property
            // name starts.
            const int line = FLine;
            QString path = Identifier(true);
            Expect(u'=');
            object.Assignments.push_back({std::move(path), Value(), line});
        }
    }

    TStoredValue Value() {
        SkipBlanks();
        const QChar c = Peek();
        if (c == u'\'' || c == u'#')
            return TStoredValue::Text(Quoted());
        // A sign alone sends the value to Number, where the missing digits make it fail.
        if (c == u'-' || c == u'+' || c.isDigit())
            return TStoredValue::Integer(Number());
        if (c == u'[')
            return TStoredValue::Set(SetElements());
        if (IsIdentStart(c))
            return TStoredValue::Identifier(Identifier(true));
        Fail(QStringLiteral("value expected"));
    }

    // Quoted pieces and #n codes join only when nothing stands between them: 'a'#13#10'b' gives a,
    // CR, LF, b. A blank ends the text, because Peek here does not skip blanks.
    QString Quoted() {
        QString text;
        for (;;) {
            if (Peek() == u'\'') {
                ++FPos;
                for (;;) {
                    // A quoted piece cannot run past the end of its line.
                    if (FPos >= FText.size() || FText[FPos] == u'\n' || FText[FPos] == u'\r')
                        Fail(QStringLiteral("unterminated text"));
                    if (FText[FPos] == u'\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
                            text.append(u'\'');
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    text.append(FText[FPos++]);
                }
            } else if (Peek() == u'#') {
                ++FPos;
                const qsizetype start = FPos;
                // At most six digits are read. A lone "#" gives an empty string that toUInt
                // rejects, and any code above 0xFFFF fails, so each #n is one UTF-16 unit.
                while (Peek().isDigit() && FPos - start < 6)
                    ++FPos;
                bool ok = false;
                const uint code = FText.mid(start, FPos - start).toUInt(&ok);
                if (!ok || code > 0xFFFF)
                    Fail(QStringLiteral("character code expected after \"#\""));
                text.append(QChar(char16_t(code)));
            } else {
                return text;
            }
        }
    }

    qint64 Number() {
        const qsizetype start = FPos;
        if (Peek() == u'-' || Peek() == u'+')
            ++FPos;
        while (Peek().isDigit())
            ++FPos;
        bool ok = false;
        const qint64 value = FText.mid(start, FPos - start).toLongLong(&ok);
        // toLongLong rejects a bare sign and values beyond qint64. A number run straight into
        // letters, such as "12px", fails too.
        if (!ok || IsIdentPart(Peek()))
            Fail(QStringLiteral("invalid number"));
        return value;
    }

    // Elements are plain identifiers, and "[]" gives an empty list. "[a,]" fails because an
    // identifier is expected after the comma.
    QStringList SetElements() {
        ++FPos;
        QStringList elements;
        SkipBlanks();
        if (Peek() == u']') {
            ++FPos;
            return elements;
        }
        for (;;) {
            elements.append(Identifier(false));
            SkipBlanks();
            if (Peek() == u']') {
                ++FPos;
                return elements;
            }
            Expect(u',');
        }
    }

    QStringView FText;
    qsizetype FPos = 0;
    int FLine = 1;
};

// Writes text so that Quoted reads it back. Characters below space go out as #n, runs of others
// are quoted, and each quote is doubled: "it's" followed by CR LF becomes 'it''s'#13#10.
QString QuoteText(const QString& AText) {
    if (AText.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    for (const QChar c : AText) {
        if (c.unicode() < u' ') {
            if (inQuotes)
                out.append(u'\'');
            inQuotes = false;
            out.append(u'#').append(QString::number(c.unicode()));
            continue;
        }
        if (!inQuotes)
            out.append(u'\'');
        inQuotes = true;
        out.append(c);
        if (c == u'\'')
            out.append(u'\'');
    }
    if (inQuotes)
        out.append(u'\'');
    return out;
}

} // namespace

TStoredObject ParseStoredDescription(QStringView AText) {
    return TParser(AText).Document();
}

// Identifiers are written as they are and sets are joined with ", ". The empty result after the
// switch is reached only by a kind outside the enum.
QString FormatStoredValue(const TStoredValue& AValue) {
    switch (AValue.Kind()) {
    case TStoredValue::TKind::Identifier:
        return AValue.Name();
    case TStoredValue::TKind::Text:
        return QuoteText(AValue.Name());
    case TStoredValue::TKind::Integer:
        return QString::number(AValue.IntegerValue());
    case TStoredValue::TKind::Set:
        return u'[' + AValue.Elements().join(QStringLiteral(", ")) + u']';
    }
    return {};
}
