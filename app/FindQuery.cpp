#include "app/FindQuery.h"

namespace {

QRegularExpression::PatternOptions ExpressionOptions(const TFindQuery& AQuery) {
    return AQuery.MatchCase ? QRegularExpression::NoPatternOption
                            : QRegularExpression::CaseInsensitiveOption;
}

} // namespace

TLineMatcher::TLineMatcher(const TFindQuery& AQuery)
    : FRegular(AQuery.RegularExpression),
      FText(AQuery.Text, AQuery.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) {
    if (FRegular) {
        FExpression = QRegularExpression(AQuery.Text, ExpressionOptions(AQuery));
        // Compiled now, not on the first line: once for every line to come.
        FExpression.optimize();
    }
}

QString TLineMatcher::Error() const {
    if (!FRegular || FExpression.isValid())
        return QString();
    // The offset counts from 0; the user counts characters from 1.
    return QStringLiteral("The regular expression is not valid: %1 at character %2")
        .arg(FExpression.errorString())
        .arg(FExpression.patternErrorOffset() + 1);
}

bool TLineMatcher::Matches(QStringView ALine) const {
    if (!FRegular)
        return FText.indexIn(ALine) >= 0;
    return FExpression.isValid() && FExpression.match(ALine).hasMatch();
}
