#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/data/OdbcSession.h"
#include "platform/data/Variant.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

struct TParsedSQL;

// A named parameter of a statement: its type, direction, declared size and
// value. A parameter never given a value is sent as null.
class TParam {
public:
    explicit TParam(QString AName) : FName(std::move(AName)) {}

    const QString& Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType AValue) { FDataType = AValue; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType AValue) { FParamType = AValue; }
    // Characters a text output may hold; 0: any length.
    int Size() const { return FSize; }
    void SetSize(int AValue) { FSize = AValue; }

    const Variant& Value() const { return FValue; }
    // A parameter of unknown type takes the type of the value.
    void SetValue(const Variant& AValue);
    bool IsNull() const { return FValue.IsClear(); }
    void Clear() { FValue = Variant::Null(); }

    // Reading a null gives "", 0, False or an invalid date and time. Setting
    // gives the parameter that type unless it already has a type of that
    // kind.
    QString AsString() const;
    void SetAsString(const QString& AValue);
    int AsInteger() const;
    void SetAsInteger(int AValue);
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    double AsFloat() const;
    void SetAsFloat(double AValue);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& AValue);

    // Type, direction, size and value of AOther.
    void AssignSettings(const TParam& AOther);

private:
    QString FName;
    TFieldType FDataType = TFieldType::ftUnknown;
    TParamType FParamType = TParamType::ptUnknown;
    int FSize = 0;
    Variant FValue;
};

// The parameters of a statement, each name once (letter case ignored), in
// the order of their first appearance.
class TParams {
public:
    int Count() const { return int(FItems.size()); }
    TParam& Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
    TParam* FindParam(QStringView AName) const;
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam& ParamByName(QStringView AName) const;
    void Clear() { FItems.clear(); }

    // Makes the list that of AParsed's markers; parameters whose names stay
    // keep their settings and values. The return value of a procedure call
    // becomes a result parameter of integer type unless set otherwise.
    void Update(const TParsedSQL& AParsed);

    // The bindings of the markers, one per marker, in order.
    std::vector<TOdbcParameter> Bind(const QStringList& AMarkerNames) const;
    // The output values the execution returned, into the parameters.
    void TakeOutputs(const QStringList& AMarkerNames, std::vector<TOdbcParameter>& ABound);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};
