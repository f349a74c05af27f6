#include "platform/text/LineSplitter.h"

QStringList SplitLines(QStringView Text) {
    QStringList lines;
    ForEachLine(Text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}
