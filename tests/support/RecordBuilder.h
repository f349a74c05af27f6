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
inline QStringList FieldsOf(const TMatrixArray& Matrix, const QStringList& Head) {
    QStringList fields;
    for (qsizetype row = 0; row < Matrix.RowCount(); ++row)
        fields << (row < Head.size()
                       ? Head[row]
                       : QString(Matrix.WidthValue(row), QChar(char16_t(u'a' + row % 26))));
    return fields;
}

inline QString Fixed(const QStringList& Fields) {
    return Fields.join(QString());
}

inline QString Delimited(const QStringList& Fields) {
    QString line;
    for (const QString& field : Fields)
        line += field + u'|';
    return line;
}

} // namespace RecordBuilder
