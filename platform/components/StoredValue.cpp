/*
 * A tagged value. One private constructor fills every field, each factory sets the kind and the
 * one field that kind uses, and each As conversion checks the kind before returning that field.
 */
#include "platform/components/StoredValue.h"

#include "platform/errors/Exception.h"

namespace {

[[noreturn]] void RaiseInvalidValue() {
    throw Exception(QStringLiteral("Invalid property value"));
}

} // namespace

TStoredValue::TStoredValue(TKind AKind, QString AText, qint64 AInteger, QStringList AElements)
    : FKind(AKind), FText(std::move(AText)), FInteger(AInteger), FElements(std::move(AElements)) {}

TStoredValue TStoredValue::Identifier(QString AName) {
    return TStoredValue(TKind::Identifier, std::move(AName), 0, {});
}

TStoredValue TStoredValue::Text(QString AText) {
    return TStoredValue(TKind::Text, std::move(AText), 0, {});
}

TStoredValue TStoredValue::Integer(qint64 AValue) {
    return TStoredValue(TKind::Integer, {}, AValue, {});
}

TStoredValue TStoredValue::Set(QStringList AElements) {
    return TStoredValue(TKind::Set, {}, 0, std::move(AElements));
}

// Booleans are stored as the identifiers True and False, so they are written unquoted, and
// AsBoolean reads them back in any letter case.
TStoredValue TStoredValue::Boolean(bool AValue) {
    return Identifier(AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TStoredValue::AsBoolean() const {
    if (FKind == TKind::Identifier) {
        if (FText.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (FText.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    RaiseInvalidValue();
}

QString TStoredValue::AsText() const {
    if (FKind != TKind::Text)
        RaiseInvalidValue();
    return FText;
}

qint64 TStoredValue::AsInteger() const {
    if (FKind != TKind::Integer)
        RaiseInvalidValue();
    return FInteger;
}

QString TStoredValue::AsIdentifier() const {
    if (FKind != TKind::Identifier)
        RaiseInvalidValue();
    return FText;
}

// This is what the writer uses to skip default values. Identifiers compare without regard to case,
// so "true" equals "True", while texts compare exactly. Sets compare element by element in order
// and with case, so [a, b] differs from [b, a].
bool TStoredValue::operator==(const TStoredValue& AOther) const {
    if (FKind != AOther.FKind)
        return false;
    switch (FKind) {
    case TKind::Identifier:
        return FText.compare(AOther.FText, Qt::CaseInsensitive) == 0;
    case TKind::Text:
        return FText == AOther.FText;
    case TKind::Integer:
        return FInteger == AOther.FInteger;
    case TKind::Set:
        return FElements == AOther.FElements;
    }
    return false;
}
