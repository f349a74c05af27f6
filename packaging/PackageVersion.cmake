# Read by cpack when it runs: the package takes the version that the build
# folder's programs were built with and answer to --version.
if(EXISTS "${CPACK_QUILLON_VERSION_FILE}")
    file(STRINGS "${CPACK_QUILLON_VERSION_FILE}" CPACK_PACKAGE_VERSION LIMIT_COUNT 1)
endif()
