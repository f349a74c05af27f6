#include "SegmentRecognition.h"

namespace {

struct TSegmentChoice {
    QStringView Title;
    TMatrixArray TSegmentMatrices::*Matrix;
};

// MTIBRS: by the level digit. Levels 7 to 9 name no segment.
constexpr TSegmentChoice MtibrsByLevel[] = {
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
constexpr TLetterChoice GaUcrByLetter[] = {
    {u'A', {u"UCR Arrest", &TSegmentMatrices::GAUCRArrest}},
    {u'C', {u"UCR Clearance", &TSegmentMatrices::GAUCRClearance}},
    {u'F', {u"Family Violence Incident", &TSegmentMatrices::GAFVIncident}},
    {u'G', {u"UCR Incident", &TSegmentMatrices::GAUCRIncident}},
    {u'S', {u"UCR Suppliment", &TSegmentMatrices::GAUCRIncident}},
    {u'V', {u"Family Violence Supplement", &TSegmentMatrices::GAFVSupplement}},
    {u'X', {u"Family Violence Clearance", &TSegmentMatrices::GAFVClearance}},
};

bool IsMtibrs(QStringView Line) {
    // Compared unit by unit: this runs for every record.
    return Line[0] == u' ' && Line[1] == u' ' && Line[2] == u' ' && Line[3] == u' ' &&
           Line[4] != u' ';
}

const TSegmentChoice* MtibrsChoice(char16_t LevelChar) {
    // Anything but a digit counts as level 9, which names no segment.
    const int level = (LevelChar >= u'0' && LevelChar <= u'9') ? LevelChar - u'0' : 9;
    return level < int(std::size(MtibrsByLevel)) ? &MtibrsByLevel[level] : nullptr;
}

const TSegmentChoice* GaUcrChoice(char16_t Letter) {
    for (const TLetterChoice& entry : GaUcrByLetter)
        if (entry.Letter == Letter)
            return &entry.Choice;
    return nullptr;
}

} // namespace

TSegmentRecognition RecogniseSegment(QStringView Line, const TSegmentMatrices& Matrices) {
    if (Line.size() < ShortestRecognisable)
        return {UnknownTitle, nullptr, TRecordForm::FixedWidth};

    TRecordForm form;
    const TSegmentChoice* choice;
    if (IsMtibrs(Line)) {
        form = Line[4] == u'|' ? TRecordForm::Delimited : TRecordForm::FixedWidth;
        choice =
            MtibrsChoice(form == TRecordForm::Delimited ? Line[5].unicode() : Line[4].unicode());
    } else {
        form = Line[1] == u'|' ? TRecordForm::Delimited : TRecordForm::FixedWidth;
        choice = GaUcrChoice(Line[0].unicode());
    }
    if (!choice)
        return {UnknownTitle, nullptr, form};
    return {choice->Title, &(Matrices.*(choice->Matrix)), form};
}
