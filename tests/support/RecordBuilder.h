#pragma once

#include "segments/SegmentMatrices.h"

#include <QString>
#include <QStringList>

// Record lines for tests, built from a layout so that every field has its
// exact width unless a test says otherwise.
namespace RecordBuilder {

// The text of each field: a letter repeated to the field's width, starting
// with Head (four spaces and the level for MTIBRS, the record-type letter for
// GA UCR) in the first fields.
inline QStringList FieldsOf(const TMatrixArray& AMatrix, const QStringList& AHead) {
    QStringList fields;
    for (qsizetype row = 0; row < AMatrix.RowCount(); ++row)
        fields << (row < AHead.size()
                       ? AHead[row]
                       : QString(AMatrix.WidthValue(row), QChar(char16_t(u'a' + row % 26))));
    return fields;
}

inline QString Fixed(const QStringList& AFields) {
    return AFields.join(QString());
}

inline QString Delimited(const QStringList& AFields) {
    QString line;
    for (const QString& field : AFields)
        line += field + u'|';
    return line;
}

} // namespace RecordBuilder
