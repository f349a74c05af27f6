/*
 * Reads a line number with one pattern: an optional word "line", the digits, then an optional
 * colon and anything after it.
 */
#include "app/LineNumberText.h"

#include <QRegularExpression>

std::optional<qsizetype> ParseLineNumber(QStringView AText) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*(?:line\s+)?(\d{1,18})\s*(?::.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = number.match(AText);
    if (!match.hasMatch())
        return std::nullopt;
    // At most 18 digits are captured, so the value always fits in a 64-bit integer without
    // overflow.
    return match.capturedView(1).toLongLong();
}
