#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <type_traits>

// The line rule for record text, from files and from the database alike: a
// line ends at CR, at LF or at the pair CR LF, each one break; a NUL ends the
// text; a break at the very end adds no empty line; an empty text has no lines.
//
// TBasicLineSplitter applies the rule to text that arrives in pieces. Lines are
// handed out as views that stay valid only during the callback. Its text is
// UTF-16 (TLineSplitter), or single-byte text whose every byte is a character
// (TByteLineSplitter): Windows-1252 is split as it is stored, without decoding.
template <class Char> class TBasicLineSplitter {
public:
    using TView = std::conditional_t<std::is_same_v<Char, char16_t>, QStringView, QByteArrayView>;

    template <class OnLine> void Feed(TView AText, OnLine&& AOnLine);
    template <class OnLine> void Finish(OnLine&& AOnLine);

    // A NUL has been met: whatever follows is not part of the text.
    bool Ended() const { return FEnded; }

private:
    using TBuffer = std::conditional_t<std::is_same_v<Char, char16_t>, QString, QByteArray>;

    TBuffer FPending;      // the start of a line whose end has not arrived yet
    bool FAfterCR = false; // the last piece ended in CR: a leading LF belongs to it
    bool FEnded = false;
};

using TLineSplitter = TBasicLineSplitter<char16_t>;
using TByteLineSplitter = TBasicLineSplitter<char>;

// Hands each line of a text held whole to onLine, as a view valid only
// during the call.
template <class OnLine> void ForEachLine(QStringView AText, OnLine&& AOnLine) {
    TLineSplitter splitter;
    splitter.Feed(AText, AOnLine);
    splitter.Finish(AOnLine);
}
// The same for single-byte text, each byte a character.
template <class OnLine> void ForEachLine(QByteArrayView AText, OnLine&& AOnLine) {
    TByteLineSplitter splitter;
    splitter.Feed(AText, AOnLine);
    splitter.Finish(AOnLine);
}

// All lines of a text.
QStringList SplitLines(QStringView AText);

// The position of the first CR, LF or NUL in Text[From, Size), or Size.
qsizetype FindLineEnd(const char16_t* AText, qsizetype AFrom, qsizetype ASize);
qsizetype FindLineEnd(const char* AText, qsizetype AFrom, qsizetype ASize);

template <class Char>
template <class OnLine>
void TBasicLineSplitter<Char>::Feed(TView AText, OnLine&& AOnLine) {
    if (FEnded)
        return;
    const Char* const text = reinterpret_cast<const Char*>(AText.data());
    const qsizetype size = AText.size();
    qsizetype pos = 0;
    if (FAfterCR && size > 0) {
        FAfterCR = false;
        if (text[0] == '\n')
            pos = 1;
    }
    qsizetype start = pos;
    while ((pos = FindLineEnd(text, pos, size)) < size) {
        const Char c = text[pos];
        TView line(text + start, pos - start);
        if (FPending.isEmpty()) {
            if (c != '\0' || !line.isEmpty())
                AOnLine(line);
        } else {
            FPending.append(line);
            AOnLine(TView(FPending));
            FPending.clear();
        }
        if (c == '\0') {
            FEnded = true;
            return;
        }
        if (c == '\r') {
            if (pos + 1 == size)
                FAfterCR = true;
            else if (text[pos + 1] == '\n')
                ++pos;
        }
        start = ++pos;
    }
    FPending.append(TView(text + start, size - start));
}

template <class Char>
template <class OnLine>
void TBasicLineSplitter<Char>::Finish(OnLine&& AOnLine) {
    if (!FPending.isEmpty())
        AOnLine(TView(FPending));
    FPending.clear();
    FAfterCR = false;
}
