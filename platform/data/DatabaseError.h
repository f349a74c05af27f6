#pragma once

#include "platform/errors/Exception.h"

// Every refusal of the database server or of the driver, and every misuse of
// a connection, query or stored procedure. The message is the server's own
// text where there is one.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// The link to the server broke (the server went away or cut an answer short);
// the session has been closed, so that the next use connects again.
class EConnectionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A statement stopped by TOdbcSession::Cancel. The session stays usable.
class EOperationCancelled : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A connection string that cannot be read or cannot be passed to the driver.
// The message names the key at fault, never a password; whoever knows whose
// string it is says so in front.
class EConnectionStringError : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};
