#include "site/launcher/LoopbackPort.h"

#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Address and port go in network byte order; port 0 makes bind pick a port.
sockaddr_in LoopbackAddress(int APort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(APort));
    return address;
}

} // namespace

int UnusedLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // getsockname reads back the port that bind was given.
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

bool LoopbackPortIsFree(int APort, int ASocketType) {
    const int probe = socket(AF_INET, ASocketType, 0);
    const sockaddr_in address = LoopbackAddress(APort);
    const bool free =
        bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return free;
}

bool LoopbackPortListens(int APort) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(APort);
    const bool listens =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return listens;
}
