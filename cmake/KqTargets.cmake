# Every layer is a library (shared unless KQ_SHARED_LIBRARIES is off) whose sources are the .h/.cpp pairs in its
# feature folders; platform and foundation are two each, a widget-free one and a widget one (cmake/widget-units.txt).
# Includes name the path from the source root ("model/contacts/Contact.h").
# A shared precompiled header (with KQ_PRECOMPILED_HEADERS) for every target: kq_pch with QtWidgets, kq_pch_core
# without it for the widget-free libraries and their tests.

add_library(kq_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(kq_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml)
target_precompile_headers(kq_pch PUBLIC
    <QtCore/QtCore>
    <QtGui/QtGui>
    <QtWidgets/QtWidgets>
    <memory>
    <functional>
    <vector>
    <map>)

add_library(kq_pch_core OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(kq_pch_core PUBLIC Qt6::Core Qt6::Gui)
target_precompile_headers(kq_pch_core PUBLIC
    <QtCore/QtCore>
    <QtGui/QtGui>
    <memory>
    <functional>
    <vector>
    <map>)

# Whether a path below the source root (a test's path without its leading "tests/") belongs to a
# widget library: platform/ and foundation/ after cmake/widget-units.txt, the model never, the
# layers above always.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/widget-units.txt KQ_WIDGET_UNITS REGEX "^[^#]")
function(kq_needs_widgets path result)
    set(${result} ON PARENT_SCOPE)
    if(path MATCHES "^model/")
        set(${result} OFF PARENT_SCOPE)
    elseif(path MATCHES "^(platform|foundation)/")
        foreach(prefix IN LISTS KQ_WIDGET_UNITS)
            string(FIND "${path}" "${prefix}" at)
            if(at EQUAL 0)
                return()
            endif()
        endforeach()
        set(${result} OFF PARENT_SCOPE)
    endif()
endfunction()

# The warnings every library, test and test support library is built with. A debug build stops on them
# (-Werror), except a sanitizer build (scripts/test --sanitize), whose -O1 and instrumentation make the
# compiler warn about paths of its own (maybe-uninitialized and the like); -DKQ_WERROR=OFF lets a debug
# build go on past them.
option(KQ_WERROR "Treat compiler warnings as errors in debug builds of the libraries" ON)
set(KQ_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(KQ_WERROR AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
    list(APPEND KQ_WARNING_FLAGS $<$<CONFIG:Debug>:-Werror>)
endif()

# kq_add_library(name folder... [WIDGETS ON|OFF]): the .h/.cpp files of the folders; with WIDGETS
# only those that do (ON) or do not (OFF) need widgets.
function(kq_add_library name)
    cmake_parse_arguments(ARG "" "WIDGETS" "" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
             ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        foreach(file IN LISTS found)
            if(DEFINED ARG_WIDGETS)
                kq_needs_widgets(${file} widgets)
                if(NOT widgets STREQUAL ARG_WIDGETS)
                    continue()
                endif()
            endif()
            list(APPEND sources ${CMAKE_SOURCE_DIR}/${file})
        endforeach()
    endforeach()
    if(KQ_SHARED_LIBRARIES)
        add_library(${name} SHARED ${sources})
        # A library names every library it uses: an undefined symbol fails its link, so a widget-free
        # library cannot lean on a widget one unnoticed. (Sanitizer runtimes stay out of shared
        # libraries' links, so a sanitizer build does without the check.)
        if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
            target_link_options(${name} PRIVATE LINKER:--no-undefined)
        endif()
    else()
        add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(DEFINED ARG_WIDGETS AND NOT ARG_WIDGETS)
        target_precompile_headers(${name} REUSE_FROM kq_pch_core)
    else()
        target_precompile_headers(${name} REUSE_FROM kq_pch)
    endif()
    target_compile_options(${name} PRIVATE ${KQ_WARNING_FLAGS})
endfunction()
