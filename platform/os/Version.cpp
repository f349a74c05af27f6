#include "platform/os/Version.h"

#include "VersionText.h" // written by WriteVersion.cmake at every build

#include <cstdio>

const char* QuillonVersion() {
    return QUILLON_VERSION_TEXT;
}

bool PrintVersion(const char* AProgram) {
    return std::printf("%s %s\n", AProgram, QuillonVersion()) > 0 && std::fflush(stdout) == 0;
}
