#pragma once

#include "platform/errors/Exception.h"

// A problem with the site settings file: not found, or without what it must hold.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};
