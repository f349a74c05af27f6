#pragma once

#include "platform/errors/Exception.h"
#include "platform/os/FakeOsServices.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <ostream>

// Failure messages show a missing text apart from an empty one.
inline void PrintTo(const std::optional<QString>& AText, std::ostream* AOut) {
    if (AText)
        PrintTo(*AText, AOut);
    else
        *AOut << "(absent)";
}

// A test that runs on a machine with drive letters, put in place of the
// real operating system for its duration.
class FakeMachine : public testing::Test {
protected:
    TFakeOsServices Os;

private:
    TOsServicesOverride FOverride{Os};
};

inline QString Q(const char* AText) {
    return QString::fromUtf8(AText);
}

// Runs AAction and returns the message of the Exception it raises (of class
// E), or "(no error)".
template <class E = Exception, class Action> QString MessageOf(Action&& AAction) {
    try {
        AAction();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}
