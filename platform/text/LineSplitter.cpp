#include "platform/text/LineSplitter.h"

QStringList SplitLines(QStringView Text) {
    QStringList lines;
    TLineSplitter splitter;
    const auto keep = [&](QStringView line) { lines.append(line.toString()); };
    splitter.Feed(Text, keep);
    splitter.Finish(keep);
    return lines;
}
