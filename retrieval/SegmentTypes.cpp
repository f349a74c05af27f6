#include "SegmentTypes.h"

const QStringList& SegmentTypeNames() {
    static const QStringList names = {
        QStringLiteral("Admin"),          QStringLiteral("Offense"),
        QStringLiteral("Property"),       QStringLiteral("Victim"),
        QStringLiteral("Offender"),       QStringLiteral("Arrestee"),
        QStringLiteral("Zero Reporting"), QStringLiteral("GA Incident"),
        QStringLiteral("GA Arrest"),      QStringLiteral("GA Clearance"),
        QStringLiteral("GA FV Incident"),
    };
    return names;
}

int FindSegmentType(const QString& ANameOrIndex) {
    bool isNumber = false;
    const int index = ANameOrIndex.toInt(&isNumber);
    if (isNumber)
        return index >= 0 && index < SegmentTypeCount ? index : -1;
    const QString name = ANameOrIndex.trimmed();
    for (int i = 0; i < SegmentTypeCount; ++i)
        if (SegmentTypeNames()[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
