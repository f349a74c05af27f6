/*
 * Returns the message of the EDatabaseError the action throws, or records a failure and returns
 * empty text.
 */
#include "DatabaseErrors.h"

#include "platform/data/DatabaseError.h"

#include <gtest/gtest.h>

QString DatabaseErrorOf(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}
