#pragma once

#include "segments/SegmentMatrices.h"
#include "segments/SegmentRecognition.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// The mark of a record as a whole: its total length against the layout's.
enum TLengthVerdict {
    lvNone,     // both lengths are 0
    lvMatch,    // equal, and not both 0
    lvMismatch, // different
};

inline constexpr QStringView ExtraDataName = u"Extra Data";

// One field of a broken-out record. It matches when Value has exactly Width
// characters; the extra-data row has Width 0 and so never matches. Start is
// where Value begins in the line (0-based).
//
// The texts are views, so that breaking out a record copies no text: Name views
// the layout (alive as long as its TSegmentMatrices) and Value views the Line
// that the result holding this field keeps.
struct TBreakoutField {
    QStringView Name;
    QStringView Value;
    qint32 Width = 0;
    qsizetype Start = 0;

    bool Matches() const { return Value.size() == Width; }
};

struct TBreakoutResult {
    QString Title;
    const TMatrixArray* Matrix = nullptr; // the chosen layout, shared; nullptr when none
    QList<TBreakoutField> Fields;         // one per layout row, then at most one extra-data row
    qint32 ExpectedLength = 0;
    qint32 ActualLength = 0;
    TLengthVerdict Verdict = lvNone;
    QString Line; // the record line; the field values view it
};

// Where each field of a record lies in its line, without copying any text:
// the engine behind BreakoutMessage, and what the batch checker uses directly.
struct TFieldSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
};

struct TRecordCut {
    TSegmentRecognition Segment{};
    std::vector<TFieldSpan> Fields; // one per row of Segment.Matrix
    TFieldSpan Extra;               // Length 0 when the line holds no extra data
    qsizetype ExpectedLength = 0;
    qsizetype ActualLength = 0;
    TLengthVerdict Verdict = lvNone;

    bool HasExtra() const { return Extra.Length > 0; }
};

// Cuts Line by the layout its first characters select. Out is reused so that
// a caller walking many lines does not allocate per line.
void CutRecord(QStringView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut);

// CutRecord without the fields (Out.Fields is left empty): the segment, the
// extra data, both lengths and the verdict. Most records match, and for them
// these are all a count needs; a fixed-width record is measured without
// reading it, a delimited one by counting its "|".
void MeasureRecord(QStringView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut);

// Both for a line of single-byte text whose every byte is one character
// (Windows-1252, as a file stores it): the spans and lengths are those of the
// decoded line, since layouts are told apart by ASCII characters alone.
void CutRecord(QByteArrayView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut);
void MeasureRecord(QByteArrayView ALine, const TSegmentMatrices& AMatrices, TRecordCut& AOut);

// Breaks a record line into its named fields. Never fails: a line that names
// no known segment comes back as "Unknown", with the whole line as extra data.
TBreakoutResult BreakoutMessage(const QString& ALine, const TSegmentMatrices& AMatrices);
