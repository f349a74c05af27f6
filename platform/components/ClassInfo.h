#pragma once

#include "platform/components/StoredValue.h"

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class TComponent;
class TPersistent;
struct TClassInfo;

// Declares a value that a class reads and writes its own way, beside its
// property table (see TPersistent::DefineProperties).
class TFiler {
public:
    using TReadData = std::function<void(const TStoredValue&)>;
    using TWriteData = std::function<TStoredValue()>;

    // AHasData: whether the writer is to store the value at all.
    virtual void DefineProperty(const QString& AName, TReadData AReadData, TWriteData AWriteData,
                                bool AHasData) = 0;

protected:
    ~TFiler() = default;
};

// An object whose properties a stored description can record and restore.
class TPersistent {
public:
    virtual ~TPersistent() = default;

    static const TClassInfo& StaticClassInfo();
    virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
    QString ClassName() const;

    // Declares the values this object stores outside its property table. The
    // reader offers a stored value to these first, so a class can take over
    // a value that its table also lists.
    virtual void DefineProperties(TFiler& /*AFiler*/) {}
};

// One published property: how to read and write it and when to store it.
struct TPropertyInfo {
    QString Name;
    std::function<TStoredValue(const TPersistent&)> Get;
    // Empty for a read-only property, which is never stored.
    std::function<void(TPersistent&, const TStoredValue&)> Set;
    // Empty: stored always (when it differs from Default).
    std::function<bool(const TPersistent&)> Stored;
    // A value equal to the default is not stored; without one every value is.
    std::optional<TStoredValue> Default;
    // A component reference: the stored identifier names a component of the
    // same description, set once every component of it exists.
    std::function<void(TPersistent&, TComponent*)> SetReference;
    // A nested object, whose own properties are stored as "Name.Property".
    std::function<TPersistent*(const TPersistent&)> Object;

    TPropertyInfo&& StoredWhen(std::function<bool(const TPersistent&)> ACondition) && {
        Stored = std::move(ACondition);
        return std::move(*this);
    }
    // Listed for tools that show properties, never written.
    TPropertyInfo&& NeverStored() && {
        Stored = [](const TPersistent&) { return false; };
        return std::move(*this);
    }
    TPropertyInfo&& NoDefault() && {
        Default.reset();
        return std::move(*this);
    }
};

// The class's name, its base, its own properties in declaration order, and
// how to create an instance by name (components only).
struct TClassInfo {
    QString ClassName;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropertyInfo> Properties;
    std::function<TComponent*(TComponent* AOwner)> Create;

    // Every property, the base class's first; a derived class's property of
    // the same name replaces the base's in place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TPropertyInfo* FindProperty(QStringView AName) const;
    bool InheritsFrom(const TClassInfo& AClass) const;
};

// The classes that a stored description may name.
void RegisterClass(const TClassInfo& AClass);
const TClassInfo* FindClass(QStringView AClassName);

// Typed property declarations. Getter and setter are member functions of T;
// pass nullptr as setter for a read-only property.
namespace PropertyDetail {
template <class T, class Setter, class Convert> auto MakeSetter(Setter ASet, Convert AConvert) {
    std::function<void(TPersistent&, const TStoredValue&)> set;
    if constexpr (!std::is_null_pointer_v<Setter>)
        set = [ASet, AConvert](TPersistent& AObject, const TStoredValue& AValue) {
            std::invoke(ASet, static_cast<T&>(AObject), AConvert(AValue));
        };
    return set;
}
} // namespace PropertyDetail

template <class T, class Getter, class Setter>
TPropertyInfo BooleanProperty(QString AName, Getter AGet, Setter ASet, bool ADefault = false) {
    return {
        std::move(AName),
        [AGet](const TPersistent& AObject) {
            return TStoredValue::Boolean(std::invoke(AGet, static_cast<const T&>(AObject)));
        },
        PropertyDetail::MakeSetter<T>(ASet, [](const TStoredValue& AV) { return AV.AsBoolean(); }),
        {},
        TStoredValue::Boolean(ADefault),
        {},
        {}};
}

template <class T, class Getter, class Setter>
TPropertyInfo IntegerProperty(QString AName, Getter AGet, Setter ASet, qint64 ADefault = 0) {
    return {
        std::move(AName),
        [AGet](const TPersistent& AObject) {
            return TStoredValue::Integer(std::invoke(AGet, static_cast<const T&>(AObject)));
        },
        PropertyDetail::MakeSetter<T>(ASet, [](const TStoredValue& AV) { return AV.AsInteger(); }),
        {},
        TStoredValue::Integer(ADefault),
        {},
        {}};
}

template <class T, class Getter, class Setter>
TPropertyInfo TextProperty(QString AName, Getter AGet, Setter ASet) {
    return {std::move(AName),
            [AGet](const TPersistent& AObject) {
                return TStoredValue::Text(std::invoke(AGet, static_cast<const T&>(AObject)));
            },
            PropertyDetail::MakeSetter<T>(ASet, [](const TStoredValue& AV) { return AV.AsText(); }),
            {},
            TStoredValue::Text({}),
            {},
            {}};
}

// A nested object that the owner keeps; only its properties are stored.
template <class T, class Getter> TPropertyInfo ObjectProperty(QString AName, Getter AGet) {
    return {std::move(AName), {}, {}, {}, {}, {}, [AGet](const TPersistent& AObject) {
                return static_cast<TPersistent*>(std::invoke(AGet, static_cast<const T&>(AObject)));
            }};
}
