/*
 * Field values are read and written through the owning dataset's FieldValue and SetFieldValue by
 * the field's index. The typed readers turn a clear (null) value into an empty string, 0, false,
 * 0.0 or an invalid QDateTime instead of converting it.
 */
#include "platform/data/MSFields.h"

#include "platform/data/MSDataSet.h"

Variant TField::Value() const {
    return FDataSet.FieldValue(FIndex);
}

void TField::SetValue(const Variant& AValue) {
    FDataSet.SetFieldValue(FIndex, AValue);
}

QString TField::AsString() const {
    const Variant value = Value();
    return value.IsClear() ? QString() : value.AsString();
}

int TField::AsInteger() const {
    const Variant value = Value();
    return value.IsClear() ? 0 : value.AsInteger();
}

bool TField::AsBoolean() const {
    const Variant value = Value();
    return !value.IsClear() && value.AsBoolean();
}

double TField::AsFloat() const {
    const Variant value = Value();
    return value.IsClear() ? 0 : value.AsFloat();
}

QDateTime TField::AsDateTime() const {
    const Variant value = Value();
    return value.IsClear() ? QDateTime() : value.AsDateTime();
}
