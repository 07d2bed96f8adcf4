# Every layer is one library (shared unless KQ_SHARED_LIBRARIES is off) whose sources are the .h/.cpp pairs in its feature folders.
# Includes name the path from the source root ("model/contacts/Contact.h").
# A shared precompiled header (with KQ_PRECOMPILED_HEADERS) for every target.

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

function(kq_add_library name)
    set(sources)
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        list(APPEND sources ${found})
    endforeach()
    if(KQ_SHARED_LIBRARIES)
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_precompile_headers(${name} REUSE_FROM kq_pch)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
