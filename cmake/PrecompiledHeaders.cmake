# Precompiled headers, chosen by size: a library or program of several files
# precompiles Qt's string headers, which nearly every file includes, and a
# test program GoogleTest's as well. Parsing them took about a second of every
# file's compile. Precompiling them costs g++ about three files' parsing and
# clang about one, so a target of fewer files than that just parses them. The
# window and its tests also precompile Qt's widget headers
# (quillon_widget_headers in app/).
#
# These headers are then seen by every file of such a target: include what a
# file uses all the same, as a file may move to a smaller target.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(QUILLON_PRECOMPILE_FROM_FILES 2)
else()
    set(QUILLON_PRECOMPILE_FROM_FILES 4)
endif()

function(quillon_precompile_common_headers dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources files)
        if(files LESS QUILLON_PRECOMPILE_FROM_FILES)
            continue()
        endif()
        target_precompile_headers(${target} PRIVATE <QString> <QStringList> <QByteArray>)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(libraries MATCHES "GTest::")
            target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        quillon_precompile_common_headers(${subdir})
    endforeach()
endfunction()
