#pragma once

#include "segments/SegmentMatrices.h"

#include <QByteArrayView>
#include <QStringView>
#include <iterator>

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

// Recognition runs for every record of a file: it is defined here, to be
// inlined where records are measured.
namespace SegmentRecognitionRules {

struct TSegmentChoice {
    QStringView Title;
    TMatrixArray TSegmentMatrices::*Matrix;
};

// MTIBRS: by the level digit. Levels 7 to 9 name no segment.
inline constexpr TSegmentChoice MtibrsByLevel[] = {
    {u"Zero-Report", &TSegmentMatrices::MTZeroMatrix},
    {u"Admin", &TSegmentMatrices::MTAdminMatrix},
    {u"Offense", &TSegmentMatrices::MTOffenseMatrix},
    {u"Property", &TSegmentMatrices::MTPropertyMatrix},
    {u"Victim", &TSegmentMatrices::MTVictimMatrix},
    {u"Offender", &TSegmentMatrices::MTOffenderMatrix},
    {u"Arrestee", &TSegmentMatrices::MTArresteeMatrix},
};

// GA UCR: by the record-type letter, upper case only. "S" is a supplement
// to an incident and shares its layout.
struct TLetterChoice {
    char16_t Letter;
    TSegmentChoice Choice;
};
inline constexpr TLetterChoice GaUcrByLetter[] = {
    {u'A', {u"UCR Arrest", &TSegmentMatrices::GAUCRArrest}},
    {u'C', {u"UCR Clearance", &TSegmentMatrices::GAUCRClearance}},
    {u'F', {u"Family Violence Incident", &TSegmentMatrices::GAFVIncident}},
    {u'G', {u"UCR Incident", &TSegmentMatrices::GAUCRIncident}},
    {u'S', {u"UCR Suppliment", &TSegmentMatrices::GAUCRIncident}},
    {u'V', {u"Family Violence Supplement", &TSegmentMatrices::GAFVSupplement}},
    {u'X', {u"Family Violence Clearance", &TSegmentMatrices::GAFVClearance}},
};

// The character at Index of a decoded line, or of a single-byte one: there a
// byte from 0x80 up is no ASCII character, whichever character it stands for.
inline char16_t CharAt(QStringView ALine, qsizetype AIndex) {
    return ALine[AIndex].unicode();
}
inline char16_t CharAt(QByteArrayView ALine, qsizetype AIndex) {
    return uchar(ALine[AIndex]);
}

template <class TView> bool IsMtibrs(TView ALine) {
    // Compared unit by unit: this runs for every record.
    return CharAt(ALine, 0) == u' ' && CharAt(ALine, 1) == u' ' && CharAt(ALine, 2) == u' ' &&
           CharAt(ALine, 3) == u' ' && CharAt(ALine, 4) != u' ';
}

inline const TSegmentChoice* MtibrsChoice(char16_t ALevelChar) {
    // Anything but a digit counts as level 9, which names no segment.
    const int level = (ALevelChar >= u'0' && ALevelChar <= u'9') ? ALevelChar - u'0' : 9;
    return level < int(std::size(MtibrsByLevel)) ? &MtibrsByLevel[level] : nullptr;
}

inline const TSegmentChoice* GaUcrChoice(char16_t ALetter) {
    for (const TLetterChoice& entry : GaUcrByLetter)
        if (entry.Letter == ALetter)
            return &entry.Choice;
    return nullptr;
}

template <class TView>
TSegmentRecognition Recognise(TView ALine, const TSegmentMatrices& AMatrices) {
    if (ALine.size() < ShortestRecognisable)
        return {UnknownTitle, nullptr, TRecordForm::FixedWidth};

    TRecordForm form;
    const TSegmentChoice* choice;
    if (IsMtibrs(ALine)) {
        form = CharAt(ALine, 4) == u'|' ? TRecordForm::Delimited : TRecordForm::FixedWidth;
        choice = MtibrsChoice(CharAt(ALine, form == TRecordForm::Delimited ? 5 : 4));
    } else {
        form = CharAt(ALine, 1) == u'|' ? TRecordForm::Delimited : TRecordForm::FixedWidth;
        choice = GaUcrChoice(CharAt(ALine, 0));
    }
    if (!choice)
        return {UnknownTitle, nullptr, form};
    return {choice->Title, &(AMatrices.*(choice->Matrix)), form};
}
} // namespace SegmentRecognitionRules

inline TSegmentRecognition RecogniseSegment(QStringView ALine, const TSegmentMatrices& AMatrices) {
    return SegmentRecognitionRules::Recognise(ALine, AMatrices);
}
// The same for a line of single-byte text, each byte a character.
inline TSegmentRecognition RecogniseSegment(QByteArrayView ALine,
                                            const TSegmentMatrices& AMatrices) {
    return SegmentRecognitionRules::Recognise(ALine, AMatrices);
}
