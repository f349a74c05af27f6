#include "app/VerdictTexts.h"

QString LengthVerdictText(qsizetype Expected, qsizetype Found) {
    if (Expected == Found)
        return QStringLiteral("Length matches");
    return QStringLiteral("Length differs: expected %1, found %2").arg(Expected).arg(Found);
}

QString RecordLengthText(TLengthVerdict Verdict, qsizetype Expected, qsizetype Found) {
    if (Verdict == lvNone)
        return QStringLiteral("No length to judge");
    return LengthVerdictText(Expected, Found);
}

QString FieldLengthNote(const TBreakoutField& Field) {
    if (Field.Matches())
        return QString();
    const QString expected = Field.Width == 0   ? QStringLiteral("no characters")
                             : Field.Width == 1 ? QStringLiteral("1 character")
                                                : QStringLiteral("%1 characters").arg(Field.Width);
    return QStringLiteral("Expected %1, found %2").arg(expected).arg(Field.Value.size());
}

QString RecordVerdictText(TRecordVerdict Verdict) {
    switch (Verdict) {
    case TRecordVerdict::Match:
        return QStringLiteral("Length matches");
    case TRecordVerdict::Mismatch:
        return QStringLiteral("Length differs from the layout");
    case TRecordVerdict::Unknown:
        break;
    }
    return QStringLiteral("Names no known segment");
}
