#pragma once

#include "platform/errors/Exception.h"

#include <QDateTime>
#include <QString>
#include <variant>

// The kinds a Variant holds, named as its conversion messages name them
// ("Could not convert variant of type (Null) into type (OleStr)").
enum class TVarType {
    varEmpty,
    varNull,
    varInteger,
    varInt64,
    varDouble,
    varBoolean,
    varDate,
    varOleStr
};

// A failed Variant conversion.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};
// "Could not convert variant of type (Null) into type (OleStr)".
class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};
// "Overflow while converting variant of type (Int64) into type (Integer)".
class EVariantOverflowError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

// A database value: unassigned (Empty), null, text, integer, floating point,
// Boolean, or date and time. Empty reads as "", 0, False; Null converts to
// nothing and raises; True reads as -1, as stored values expect.
class Variant {
public:
    Variant() = default; // Empty
    static Variant Null();
    Variant(int AValue) : FType(TVarType::varInteger), FValue(qint64(AValue)) {}
    Variant(qint64 AValue) : FType(TVarType::varInt64), FValue(AValue) {}
    Variant(double AValue) : FType(TVarType::varDouble), FValue(AValue) {}
    Variant(bool AValue) : FType(TVarType::varBoolean), FValue(AValue) {}
    Variant(QDateTime AValue) : FType(TVarType::varDate), FValue(std::move(AValue)) {}
    Variant(QString AValue) : FType(TVarType::varOleStr), FValue(std::move(AValue)) {}
    // Without these a string literal would choose the Boolean constructor.
    Variant(const char* AValue) : Variant(QString::fromUtf8(AValue)) {}
    Variant(const char16_t* AValue) : Variant(QString::fromUtf16(AValue)) {}

    TVarType VarType() const { return FType; }
    bool IsNull() const { return FType == TVarType::varNull; }
    bool IsEmpty() const { return FType == TVarType::varEmpty; }
    // Null or Empty.
    bool IsClear() const { return IsNull() || IsEmpty(); }

    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;

    // Same kind and same value.
    bool operator==(const Variant& AOther) const;

    static QString TypeName(TVarType AType);

private:
    explicit Variant(TVarType AType) : FType(AType) {}
    [[noreturn]] void CastError(TVarType ATarget) const;
    [[noreturn]] void OverflowError(TVarType ATarget) const;

    TVarType FType = TVarType::varEmpty;
    std::variant<std::monostate, qint64, double, bool, QDateTime, QString> FValue;
};

// A date and time as the user's regional short date and long time formats
// show it; the time is left out at midnight, where it says nothing.
QString DateTimeToStr(const QDateTime& AValue);
// The same with the time always, midnight too ("1 Jan 2025 00:00:00").
QString DateTimeToStrWithTime(const QDateTime& AValue);

// Days since 1899-12-30 with the time as a fraction: the number form of a
// date and time that stored values use, when a date converts to or from a
// number.
double DateTimeToOleDate(const QDateTime& AValue);
QDateTime OleDateToDateTime(double AValue);
