# Precompiled headers. Nearly every file includes Qt's string headers, and
# every test file GoogleTest's: parsing them took about a second of each
# file's compile. They are precompiled twice, once for the libraries and
# programs (quillon_common_headers) and once for the test programs, whose own
# code is compiled otherwise (quillon_test_headers), and every target reuses
# one of the two. The window and its tests precompile Qt's widget headers as
# well (quillon_widget_headers in app/), each for itself.
#
# These headers are then seen by every file: include what a file uses all the
# same, as the list may change.

set(QUILLON_COMMON_HEADERS <QString> <QStringList> <QByteArray>)

# quillon_precompiled_headers(name HEADERS ... LIBRARIES ...)
# A target of one empty file whose precompiled HEADERS others reuse; it is
# compiled with the options of the folder it is made in.
function(quillon_precompiled_headers name)
    cmake_parse_arguments(DONOR "" "" "HEADERS;LIBRARIES" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The unit that precompiles ${name}.\n")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${DONOR_LIBRARIES})
    target_precompile_headers(${name} PRIVATE ${DONOR_HEADERS})
endfunction()

# Whether TARGET links a library whose name matches PATTERN, itself or through
# the libraries it links.
function(quillon_links target pattern result)
    set(${result} FALSE PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(libraries ${target} LINK_LIBRARIES)
    endif()
    foreach(library ${libraries})
        if(library MATCHES "${pattern}")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${library})
            get_target_property(imported ${library} IMPORTED)
            if(NOT imported)
                quillon_links(${library} "${pattern}" linked)
                if(linked)
                    set(${result} TRUE PARENT_SCOPE)
                    return()
                endif()
            endif()
        endif()
    endforeach()
endfunction()

# Every library and program made in DIR and the folders under it, but those
# named in SKIP, reuses the precompiled headers of DONOR if it links every
# library that DONOR links (for their headers' definitions, and for Qt's
# position-independent code).
function(quillon_reuse_precompiled_headers dir donor)
    cmake_parse_arguments(REUSE "" "" "SKIP" ${ARGN})
    get_target_property(needed ${donor} LINK_LIBRARIES)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(target STREQUAL donor OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
            continue()
        endif()
        set(compatible TRUE)
        foreach(library ${needed})
            quillon_links(${target} "^${library}" linked)
            if(NOT linked)
                set(compatible FALSE)
            endif()
        endforeach()
        if(NOT compatible)
            continue()
        endif()
        if(libraries MATCHES "quillon_widget_headers")
            # Its own precompiled header, with the widgets' headers.
            get_target_property(headers ${donor} PRECOMPILE_HEADERS)
            target_precompile_headers(${target} PRIVATE ${headers})
        else()
            target_precompile_headers(${target} REUSE_FROM ${donor})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        if(NOT subdir IN_LIST REUSE_SKIP)
            quillon_reuse_precompiled_headers(${subdir} ${donor} SKIP ${REUSE_SKIP})
        endif()
    endforeach()
endfunction()
