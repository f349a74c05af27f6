#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>
#include <QStringView>

// What Find looks for in the record lines: a text, with or without regard to
// case, taken as it stands or as a regular expression.
struct TFindQuery {
    QString Text;
    bool MatchCase = false;
    bool RegularExpression = false;

    bool operator==(const TFindQuery&) const = default;
};

// A query made ready to test lines. Each thread that tests lines makes its
// own: the matcher keeps scratch of its own.
class TLineMatcher {
public:
    explicit TLineMatcher(const TFindQuery& AQuery);

    // Empty when the query can be used; otherwise what is wrong with its
    // regular expression, in words for the user.
    QString Error() const;
    bool IsValid() const { return Error().isEmpty(); }

    // Whether ALine holds a match. Never true for an invalid query.
    bool Matches(QStringView ALine) const;

private:
    bool FRegular;
    QStringMatcher FText;
    QRegularExpression FExpression;
};
