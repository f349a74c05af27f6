#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/data/Variant.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest show a Variant's kind and value.
inline void PrintTo(const Variant& AValue, std::ostream* AOut) {
    *AOut << Variant::TypeName(AValue.VarType()).toStdString();
    if (!AValue.IsClear())
        *AOut << " " << AValue.AsString().toStdString();
}

// The message of the EDatabaseError that AAction raises; fails the test and
// returns "" when it raises none.
inline QString DatabaseErrorOf(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}
