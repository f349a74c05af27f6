#pragma once

#include <QStringView>
#include <optional>

// The line number in a text typed or pasted to go to a record: the number
// alone, or a line of quillon-check's report ("line 42: Victim, ...");
// none when the text holds no line number.
std::optional<qsizetype> ParseLineNumber(QStringView AText);
