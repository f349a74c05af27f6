#pragma once

// Ports on the loopback address.

// A TCP port that nothing listens on now: the system hands one out for a
// socket bound to port 0, which is then closed.
int UnusedLoopbackPort();

// Whether APort is free for ASocketType (SOCK_STREAM, SOCK_DGRAM).
bool LoopbackPortIsFree(int APort, int ASocketType);

// Whether something accepts TCP connections on APort.
bool LoopbackPortListens(int APort);
