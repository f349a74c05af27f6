#pragma once

// A TCP port on the loopback address that nothing listens on now: the system
// hands one out for a socket bound to port 0, which is then closed.
int UnusedLoopbackPort();
