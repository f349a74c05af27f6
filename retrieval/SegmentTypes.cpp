/*
 * Builds the list of segment-type names once from the table rows and maps a name or a decimal
 * index to a row index, or -1 when nothing matches.
 */
#include "retrieval/SegmentTypes.h"

#include "retrieval/SegmentTypeTable.h"

const QStringList& SegmentTypeNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const TSegmentTypeRow& type : SegmentTypeTable())
            list.append(QString::fromLatin1(type.Name));
        return list;
    }();
    return names;
}

int FindSegmentType(const QString& ANameOrIndex) {
    bool isNumber = false;
    const int index = ANameOrIndex.toInt(&isNumber);
    // Text that parses as an integer is only ever taken as an index: "-1" gives -1 and is never
    // looked up as a name.
    if (isNumber)
        return index >= 0 && index < SegmentTypeCount ? index : -1;
    const QString name = ANameOrIndex.trimmed();
    for (int i = 0; i < SegmentTypeCount; ++i)
        if (SegmentTypeNames()[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
