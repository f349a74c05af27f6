/*
 * Turns length verdicts into the English sentences the window shows. These cover record and field
 * length comparisons, a fixed text for a record without length, and one text per record-list
 * verdict.
 */
#include "app/VerdictTexts.h"

QString LengthVerdictText(qsizetype AExpected, qsizetype AFound) {
    if (AExpected == AFound)
        return QStringLiteral("Length matches");
    return QStringLiteral("Length differs: expected %1, found %2").arg(AExpected).arg(AFound);
}

QString RecordLengthText(TLengthVerdict AVerdict, qsizetype AExpected, qsizetype AFound) {
    // lvNone wins over the counts, which are then ignored.
    if (AVerdict == lvNone)
        return QStringLiteral("No length to judge");
    return LengthVerdictText(AExpected, AFound);
}

QString FieldLengthNote(const TBreakoutField& AField) {
    if (AField.Matches())
        return QString();
    // A width of 0, 1 or 8 reads "no characters", "1 character" or "8 characters". The found count
    // is Value's size, given as a bare number.
    const QString expected = AField.Width == 0 ? QStringLiteral("no characters")
                             : AField.Width == 1
                                 ? QStringLiteral("1 character")
                                 : QStringLiteral("%1 characters").arg(AField.Width);
    return QStringLiteral("Expected %1, found %2").arg(expected).arg(AField.Value.size());
}

QString RecordVerdictText(TRecordVerdict AVerdict) {
    switch (AVerdict) {
    case TRecordVerdict::Match:
        return QStringLiteral("Length matches");
    case TRecordVerdict::Mismatch:
        return QStringLiteral("Length differs from the layout");
    case TRecordVerdict::Unknown:
        break;
    }
    // Unknown ends here, as does any value outside the listed enumerators.
    return QStringLiteral("Names no known segment");
}
