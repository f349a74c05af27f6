/*
 * TParam holds a parameter's type, direction, size and value, and its typed setters choose a type
 * as they store. TParams rebuilds its list from a parsed statement's marker names, keeping the
 * settings of names that stay. It binds values in marker order for execution and copies output
 * values back afterwards. Names compare without regard to letter case throughout.
 */
#include "platform/data/MSParams.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/SqlScanner.h"

// The type is inferred only while it is still ftUnknown. A varInteger value then gives ftInteger,
// and a later varOleStr value leaves ftInteger in place. Any other variant type, such as a null,
// leaves the type unknown.
void TParam::SetValue(const Variant& AValue) {
    FValue = AValue;
    if (FDataType != TFieldType::ftUnknown)
        return;
    switch (AValue.VarType()) {
    case TVarType::varInteger:
        FDataType = TFieldType::ftInteger;
        break;
    case TVarType::varInt64:
        FDataType = TFieldType::ftLargeint;
        break;
    case TVarType::varDouble:
        FDataType = TFieldType::ftFloat;
        break;
    case TVarType::varBoolean:
        FDataType = TFieldType::ftBoolean;
        break;
    case TVarType::varDate:
        FDataType = TFieldType::ftDateTime;
        break;
    case TVarType::varOleStr:
        FDataType = TFieldType::ftWideString;
        break;
    default:
        break;
    }
}

QString TParam::AsString() const {
    return IsNull() ? QString() : FValue.AsString();
}
// An existing text type such as ftWideString is kept; any other type becomes ftString.
void TParam::SetAsString(const QString& AValue) {
    if (!IsTextType(FDataType))
        FDataType = TFieldType::ftString;
    FValue = AValue;
}

int TParam::AsInteger() const {
    return IsNull() ? 0 : FValue.AsInteger();
}
void TParam::SetAsInteger(int AValue) {
    if (!IsIntegerType(FDataType))
        FDataType = TFieldType::ftInteger;
    FValue = AValue;
}

bool TParam::AsBoolean() const {
    return !IsNull() && FValue.AsBoolean();
}
// Unlike the string, integer and date setters, this one and SetAsFloat always overwrite the type.
// For example, an ftInteger parameter given SetAsFloat becomes ftFloat.
void TParam::SetAsBoolean(bool AValue) {
    FDataType = TFieldType::ftBoolean;
    FValue = AValue;
}

double TParam::AsFloat() const {
    return IsNull() ? 0 : FValue.AsFloat();
}
void TParam::SetAsFloat(double AValue) {
    FDataType = TFieldType::ftFloat;
    FValue = AValue;
}

QDateTime TParam::AsDateTime() const {
    return IsNull() ? QDateTime() : FValue.AsDateTime();
}
void TParam::SetAsDateTime(const QDateTime& AValue) {
    if (!IsDateTimeType(FDataType))
        FDataType = TFieldType::ftDateTime;
    FValue = AValue;
}

// Copies everything but the name.
void TParam::AssignSettings(const TParam& AOther) {
    FDataType = AOther.FDataType;
    FParamType = AOther.FParamType;
    FSize = AOther.FSize;
    FValue = AOther.FValue;
}

TParam* TParams::FindParam(QStringView AName) const {
    for (const std::unique_ptr<TParam>& param : FItems)
        if (param->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TParam& TParams::ParamByName(QStringView AName) const {
    if (TParam* param = FindParam(AName))
        return *param;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(AName));
}

// Builds the new list in marker order and skips names already taken without regard to case.
// Markers A, b, B give the parameters A and b. FindParam still searches the old list here, because
// FItems is replaced only at the end.
void TParams::Update(const TParsedSQL& AParsed) {
    std::vector<std::unique_ptr<TParam>> items;
    for (const QString& name : AParsed.MarkerNames) {
        const auto same = [&](const std::unique_ptr<TParam>& AP) {
            return AP->Name().compare(name, Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(items.begin(), items.end(), same))
            continue;
        auto param = std::make_unique<TParam>(name);
        if (const TParam* old = FindParam(name))
            param->AssignSettings(*old);
        items.push_back(std::move(param));
    }
    // The first parameter stands for the call's return value. It becomes a result of integer type
    // only where nothing was set before.
    if (AParsed.HasReturnSlot) {
        TParam& result = *items.front();
        if (result.ParamType() == TParamType::ptUnknown)
            result.SetParamType(TParamType::ptResult);
        if (result.DataType() == TFieldType::ftUnknown)
            result.SetDataType(TFieldType::ftInteger);
    }
    FItems = std::move(items);
}

// Gives one binding per marker, so a name used twice is bound twice with the same value.
// ParamByName raises for a marker whose name has no parameter.
std::vector<TOdbcParameter> TParams::Bind(const QStringList& AMarkerNames) const {
    std::vector<TOdbcParameter> bound;
    bound.reserve(size_t(AMarkerNames.size()));
    for (const QString& name : AMarkerNames) {
        const TParam& param = ParamByName(name);
        bound.push_back(
            {param.Name(), param.ParamType(), param.DataType(), param.Size(), param.Value()});
    }
    return bound;
}

// ABound must match AMarkerNames index for index, as Bind returns it. Values are moved out of
// ABound.
void TParams::TakeOutputs(const QStringList& AMarkerNames, std::vector<TOdbcParameter>& ABound) {
    // A name that appears twice takes the value of its first marker.
    for (qsizetype i = AMarkerNames.size() - 1; i >= 0; --i) {
        TOdbcParameter& bound = ABound[size_t(i)];
        // Only output, input-output and result bindings carry values back. Walking backwards means
        // the first marker is written last and wins: with markers X, X, index 1 is written, then
        // index 0.
        if (bound.Direction == TParamType::ptOutput ||
            bound.Direction == TParamType::ptInputOutput || bound.Direction == TParamType::ptResult)
            ParamByName(AMarkerNames[i]).SetValue(std::move(bound.Value));
    }
}
