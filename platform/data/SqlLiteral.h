#pragma once

#include <QString>

// AText as an SQL string literal: in single quotes, each quote inside
// doubled, so that no value can end the literal and change the statement.
inline QString SqlStringLiteral(QString AText) {
    return u'\'' + AText.replace(u'\'', QStringLiteral("''")) + u'\'';
}
