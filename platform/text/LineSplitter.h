#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The line rule for record text, from files and from the database alike: a
// line ends at CR, at LF or at the pair CR LF, each one break; a NUL ends the
// text; a break at the very end adds no empty line; an empty text has no lines.
//
// TLineSplitter applies the rule to text that arrives in pieces. Lines are
// handed out as views that stay valid only during the callback.
class TLineSplitter {
public:
    template <class OnLine> void Feed(QStringView Text, OnLine&& onLine);
    template <class OnLine> void Finish(OnLine&& onLine);

    // A NUL has been met: whatever follows is not part of the text.
    bool Ended() const { return FEnded; }

private:
    QString FPending;      // the start of a line whose end has not arrived yet
    bool FAfterCR = false; // the last piece ended in CR: a leading LF belongs to it
    bool FEnded = false;
};

// Hands each line of a text held whole to onLine, as a view valid only
// during the call.
template <class OnLine> void ForEachLine(QStringView Text, OnLine&& onLine) {
    TLineSplitter splitter;
    splitter.Feed(Text, onLine);
    splitter.Finish(onLine);
}

// All lines of a text.
QStringList SplitLines(QStringView Text);

// The position of the first CR, LF or NUL in Text[From, Size), or Size.
qsizetype FindLineEnd(const char16_t* Text, qsizetype From, qsizetype Size);

template <class OnLine> void TLineSplitter::Feed(QStringView Text, OnLine&& onLine) {
    if (FEnded)
        return;
    const char16_t* const text = Text.utf16();
    const qsizetype size = Text.size();
    qsizetype pos = 0;
    if (FAfterCR && size > 0) {
        FAfterCR = false;
        if (text[0] == u'\n')
            pos = 1;
    }
    qsizetype start = pos;
    while ((pos = FindLineEnd(text, pos, size)) < size) {
        const char16_t c = text[pos];
        QStringView line(text + start, pos - start);
        if (FPending.isEmpty()) {
            if (c != u'\0' || !line.isEmpty())
                onLine(line);
        } else {
            FPending.append(line);
            onLine(QStringView(FPending));
            FPending.clear();
        }
        if (c == u'\0') {
            FEnded = true;
            return;
        }
        if (c == u'\r') {
            if (pos + 1 == size)
                FAfterCR = true;
            else if (text[pos + 1] == u'\n')
                ++pos;
        }
        start = ++pos;
    }
    FPending.append(QStringView(text + start, size - start));
}

template <class OnLine> void TLineSplitter::Finish(OnLine&& onLine) {
    if (!FPending.isEmpty())
        onLine(QStringView(FPending));
    FPending.clear();
    FAfterCR = false;
}
