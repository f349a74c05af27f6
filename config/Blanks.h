#pragma once

#include <QStringView>

// The text without its leading and trailing blanks: every character whose
// code is 32 or less (spaces and control characters), and nothing else.
inline QStringView TrimBlanks(QStringView AText) {
    qsizetype start = 0;
    qsizetype end = AText.size();
    while (start < end && AText[start].unicode() <= u' ')
        ++start;
    while (end > start && AText[end - 1].unicode() <= u' ')
        --end;
    return AText.mid(start, end - start);
}
