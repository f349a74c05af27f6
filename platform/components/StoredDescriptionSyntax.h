#pragma once

#include "platform/components/StoredValue.h"

#include <QString>
#include <vector>

// The text form of stored descriptions (see StoredDescription.h), apart from
// what the values mean.

struct TStoredAssignment {
    QString Path; // a property name, or "Object.Property" for a nested object
    TStoredValue Value;
    int Line;
};

struct TStoredObject {
    QString Name;
    QString ClassName;
    int Line = 0;
    std::vector<TStoredAssignment> Assignments;
    std::vector<TStoredObject> Children;
};

// Raises EReadError with the line of the first fault.
TStoredObject ParseStoredDescription(QStringView AText);

// The value as it is written after "Name = ".
QString FormatStoredValue(const TStoredValue& AValue);
