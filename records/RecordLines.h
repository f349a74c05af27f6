#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// The record lines of one source, held compactly so that a file of a million
// records costs little more than its own size: one character per byte while
// every character has a Windows-1252 code, UTF-16 from the first line that
// holds one that has not. A line's QString is made when it is asked for.
class TRecordLines {
public:
    qsizetype Count() const { return qsizetype(FEnds.size()); }
    bool IsEmpty() const { return FEnds.empty(); }
    // The line's text; with MaxLength, at most that many characters of its start.
    QString Line(qsizetype AIndex, qsizetype AMaxLength = -1) const;
    qsizetype LineLength(qsizetype AIndex) const { return End(AIndex) - Start(AIndex); }
    // The line's text without a new string per line, for walks over every
    // line: a view of the store, or of Buffer holding the line decoded.
    QStringView LineView(qsizetype AIndex, QString& ABuffer) const;

    void Append(QStringView ALine);
    // Room for about this many characters, so that a load grows no buffer.
    void Reserve(qsizetype ACharacters);
    // Gives back the room a load reserved but did not use.
    void Squeeze();
    void Clear();

    // True once some line has a character without a one-byte code.
    bool IsWide() const { return FWide; }
    // Bytes held, for measurements.
    qsizetype MemoryUsed() const;

private:
    qsizetype Start(qsizetype AIndex) const { return AIndex == 0 ? 0 : FEnds[size_t(AIndex) - 1]; }
    qsizetype End(qsizetype AIndex) const { return FEnds[size_t(AIndex)]; }
    void Widen();

    bool FWide = false;
    QByteArray FNarrow; // Windows-1252 codes, while every character has one
    QString FWideText;  // the same text in UTF-16 once one has not
    qsizetype FReserve = 0;
    std::vector<qsizetype>
        FEnds; // where each line ends in the text; it starts where the previous ends
};

// The lines of a text, such as the records a database returns, cut by the
// line rule.
TRecordLines SplitRecordLines(QStringView AText);

// Reads a text file into lines: the byte-order mark decides the encoding and
// the line rule cuts the lines (platform/text/FileLines.h).
// Raises EFOpenError when the file cannot be opened or read.
TRecordLines ReadRecordLines(const QString& AFileName);
