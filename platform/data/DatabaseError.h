#pragma once

#include "platform/errors/Exception.h"

// Every refusal of the database server or of the driver, and every misuse of
// a connection, query or stored procedure. The message is the server's own
// text where there is one.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};
