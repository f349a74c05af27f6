/*
 * Reads chosen entries of an INI file in one pass by feeding each line to a TIniScan. For every
 * wanted key, the scan keeps whether it is inside that key's section, whether that section was
 * already seen and closed, and the value found so far. Only the wanted values are stored, so
 * memory does not grow with the file. ParseIniInteger separately turns an entry's text into a
 * 32-bit integer.
 */
#include "config/IniFile.h"

#include "config/Blanks.h"
#include "platform/os/OsServices.h"
#include "platform/text/FileLines.h"

namespace {

bool SameName(QStringView A_, QStringView AB) {
    return A_.compare(AB, Qt::CaseInsensitive) == 0;
}

class TIniScan {
public:
    // FKeys is held by reference, so the key list must outlive the scan; ReadIniValues passes its
    // own argument.
    explicit TIniScan(const std::vector<TIniKey>& AKeys)
        : FKeys(AKeys), FValues(AKeys.size()), FSectionDone(AKeys.size(), false),
          FInSection(AKeys.size(), false) {}

    void Line(QStringView ALine) {
        const QStringView line = TrimBlanks(ALine);
        // Comments and blank lines neither open nor close a section.
        if (line.isEmpty() || line.front() == u';')
            return;
        if (line.front() == u'[' && line.back() == u']') {
            // Any header, wanted or not, closes the section each key was in.
            OpenSection(TrimBlanks(line.mid(1, line.size() - 2)));
            return;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return;
        const QStringView key = TrimBlanks(line.left(equals));
        // Only the first matching entry is kept: once FValues[i] is set, later lines with that key
        // in the same section are passed over.
        for (size_t i = 0; i < FKeys.size(); ++i)
            if (FInSection[i] && !FValues[i] && SameName(key, FKeys[i].Key))
                FValues[i] = TrimBlanks(line.mid(equals + 1)).toString();
    }

    // Callable only on an rvalue, as in std::move(scan).Values(), since it moves the values out.
    std::vector<std::optional<QString>> Values() && { return std::move(FValues); }

private:
    // A wanted section counts only where it first occurs; a repeat of it is
    // ignored as a whole.
    void OpenSection(QStringView AName) {
        for (size_t i = 0; i < FKeys.size(); ++i) {
            if (FInSection[i])
                FSectionDone[i] = true;
            FInSection[i] = !FSectionDone[i] && SameName(AName, FKeys[i].Section);
        }
    }

    const std::vector<TIniKey>& FKeys;
    std::vector<std::optional<QString>> FValues;
    std::vector<bool> FSectionDone;
    std::vector<bool> FInSection;
};

} // namespace

std::vector<std::optional<QString>> ReadIniValues(const QString& AFileName,
                                                  const std::vector<TIniKey>& AKeys) {
    TIniScan scan(AKeys);
    // A missing file gives every key nullopt, as an empty file would.
    if (!OsServices().FileExists(AFileName))
        return std::move(scan).Values();

    TTextFileReader reader(OsServices().NativePath(AFileName));
    ForEachFileLine(reader, [&scan](QStringView ALine) { scan.Line(ALine); });
    return std::move(scan).Values();
}

std::optional<qint32> ParseIniInteger(QStringView AText) {
    qsizetype pos = 0;
    bool negative = false;
    // The sign comes before any prefix; "$-1" fails because '-' is not a digit.
    if (pos < AText.size() && (AText[pos] == u'-' || AText[pos] == u'+'))
        negative = AText[pos++] == u'-';
    int base = 10;
    if (AText.mid(pos).startsWith(u'$')) {
        base = 16;
        pos += 1;
    } else if (AText.mid(pos).startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        base = 16;
        pos += 2;
    }
    const QStringView digits = AText.mid(pos);
    // A bare sign or prefix, such as "-" or "0x", leaves no digits.
    if (digits.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (const QChar c : digits) {
        // Only ASCII digits count; digits of other scripts give -1 and fail the parse.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
                          : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f'
                              ? c.toLower().unicode() - u'a' + 10
                              : -1;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
        // Checking after each digit stops the loop long before quint64 could overflow.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Hexadecimal spells the 32 bits of the value, so $FFFFFFFF is -1;
    // decimal must stay within the range of a 32-bit integer.
    qint64 value = base == 16 ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
    // Examples: "$FFFFFFFF" gives -1 and "-2147483648" gives INT32_MIN, while "2147483648" and
    // "-$80000000" both leave the range and give nullopt.
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return qint32(value);
}
