#pragma once

#include "SegmentMatrices.h"

#include <QStringView>

// Which segment type a record line is, told from its first characters.
enum class TRecordForm {
    FixedWidth, // fields follow each other, each as wide as its layout row
    Delimited,  // every field is followed by "|"
};

struct TSegmentRecognition {
    QStringView Title;          // "Unknown" when no layout applies
    const TMatrixArray* Matrix; // nullptr when no layout applies
    TRecordForm Form;
};

inline constexpr QStringView UnknownTitle = u"Unknown";

// Lines shorter than this are never recognised and have no fields at all.
inline constexpr qsizetype ShortestRecognisable = 6;

TSegmentRecognition RecogniseSegment(QStringView Line, const TSegmentMatrices& Matrices);
