# Works out the suite's version and writes it where the programs and the
# package take it from:
#   cmake -DBASE_VERSION=0.1 -DSOURCE_DIR=... -DHEADER=.../VersionText.h
#         -DTEXT_FILE=.../version.txt -P WriteVersion.cmake
# A build from a checkout adds the number of commits and the commit
# ("0.1+412.gd4e10bb", ".dirty" when files were changed), so that every build
# a site is sent can be told apart; a source tree without its history gives the
# release number alone. Tags are not consulted: the release number is the
# project's version. Each file is rewritten only when the version changes, so
# that an unchanged version rebuilds nothing.

cmake_minimum_required(VERSION 3.25)

set(version ${BASE_VERSION})
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_PROGRAM} rev-list --count HEAD
        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE commits
        RESULT_VARIABLE counted OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_PROGRAM} describe --always --abbrev=7 --dirty=.dirty --exclude=*
        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE commit
        RESULT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(counted EQUAL 0 AND described EQUAL 0)
        set(version ${version}+${commits}.g${commit})
    endif()
endif()

file(CONFIGURE OUTPUT ${HEADER} CONTENT "#define QUILLON_VERSION_TEXT \"@version@\"\n" @ONLY)
file(CONFIGURE OUTPUT ${TEXT_FILE} CONTENT "@version@\n" @ONLY)
