/*
 * Builds property declarations that store an enumeration as one identifier and a set of flags as a
 * list of identifiers, both through one shared name list. Each declaration pairs a reader that
 * maps a value to its name by position with a writer that maps names back through IndexOfName, and
 * its default is stored in the same form.
 */
#pragma once

#include "platform/components/ClassInfo.h"
#include "platform/errors/Exception.h"

#include <QStringList>

// Property declarations for enumerations (stored as the value's identifier)
// and sets of flags (stored as a set of identifiers). ANames lists the
// identifiers in the order of the enumeration's values, or of the flags'
// bits from the lowest.
namespace EnumPropertyDetail {
// Returns the first position whose name matches without regard to case, so "Foo" and "FOO" pick
// the same value. A name not in the list raises Exception and never falls back to some value.
inline int IndexOfName(const QStringList& ANames, const QString& AName) {
    for (int i = 0; i < ANames.size(); ++i)
        if (ANames[i].compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    throw Exception(QStringLiteral("Invalid property value"));
}
} // namespace EnumPropertyDetail

template <class T, class E, class Getter, class Setter>
TPropertyInfo EnumProperty(QString AName, Getter AGet, Setter ASet, QStringList ANames,
                           E ADefault) {
    return {std::move(AName),
            [AGet, ANames](const TPersistent& AObject) {
                // The enumeration's integer value indexes ANames. A value past the end of the list
                // gives an empty identifier rather than failing.
                return TStoredValue::Identifier(
                    ANames.value(int(std::invoke(AGet, static_cast<const T&>(AObject)))));
            },
            [ASet, ANames](TPersistent& AObject, const TStoredValue& AValue) {
                // Casting the found position to E relies on the enumeration's values running 0, 1,
                // 2 and so on, in the order of the list.
                std::invoke(ASet, static_cast<T&>(AObject),
                            E(EnumPropertyDetail::IndexOfName(ANames, AValue.AsIdentifier())));
            },
            {},
            TStoredValue::Identifier(ANames.value(int(ADefault))),
            {},
            {}};
}

template <class T, class Flags, class Getter, class Setter>
TPropertyInfo SetProperty(QString AName, Getter AGet, Setter ASet, QStringList ANames,
                          Flags ADefault) {
    // Bit i of the flags selects ANames[i]. With names {A, B, C}, flags 5 (bits 0 and 2) give {A,
    // C}, and set bits beyond the list's size are dropped.
    const auto toElements = [ANames](Flags AFlags) {
        QStringList elements;
        for (int i = 0; i < ANames.size(); ++i)
            if (AFlags.toInt() & (1 << i))
                elements.append(ANames[i]);
        return elements;
    };
    return {std::move(AName),
            [AGet, toElements](const TPersistent& AObject) {
                return TStoredValue::Set(
                    toElements(std::invoke(AGet, static_cast<const T&>(AObject))));
            },
            [ASet, ANames](TPersistent& AObject, const TStoredValue& AValue) {
                // Only a set value is accepted here. A single identifier is rejected rather than
                // read as a one-element set.
                if (AValue.Kind() != TStoredValue::TKind::Set)
                    throw Exception(QStringLiteral("Invalid property value"));
                int bits = 0;
                // Each element ORs in its bit, so a repeated name sets the same bit once. An
                // unknown name aborts before the setter runs, leaving the object unchanged.
                for (const QString& element : AValue.Elements())
                    bits |= 1 << EnumPropertyDetail::IndexOfName(ANames, element);
                std::invoke(ASet, static_cast<T&>(AObject), Flags::fromInt(bits));
            },
            {},
            TStoredValue::Set(toElements(ADefault)),
            {},
            {}};
}
