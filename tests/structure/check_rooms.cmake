
# The rooms of the code and which rooms each may use: a source may include the headers of its
# own room and of the rooms listed for it, nothing else. The list has no circle, so neither has
# the code while this check passes. This is the one place the rule is written: docs/ARCHITECTURE.md
# and each room's README.md quote its lines, and the check fails on a quote that differs.
#
#     cmake -DSOURCE_DIR=<the project's root> -P tests/structure/check_rooms.cmake
set(rooms common engine engine/notation notepad notepad/print
    ui/widgets ui/access ui/notes ui/odds ui/about ui/help ui/main app cli)
set(uses_common "")
set(uses_engine common)
set(uses_engine/notation engine common)
set(uses_notepad common)
set(uses_notepad/print notepad common)
set(uses_ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/notes ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/odds ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/about ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/help ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_ui/main ui/odds ui/about ui/help ui/notes ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_app ui/main ui/odds ui/about ui/help ui/notes ui/access ui/widgets notepad/print notepad engine/notation engine common)
set(uses_cli engine/notation engine common)

cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<the project's root> -P check_rooms.cmake")
endif()

set(faults 0)
foreach(room IN LISTS rooms)
    # A room's own files only: notepad/print is a room of its own, not part of notepad.
    file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+(/[a-z]+)?/[A-Za-z]+\\.h\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"(.*)/[A-Za-z]+\\.h\".*" "\\1" used "${line}")
            if(used STREQUAL room OR NOT used IN_LIST rooms)
                continue()
            endif()
            if(NOT used IN_LIST uses_${room})
                message(SEND_ERROR "${source}: ${room}/ may not use ${used}/ (${line})")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()
# The rule's own lines, quoted word for word by the documents that tell it.
file(STRINGS ${CMAKE_CURRENT_LIST_FILE} rule_lines REGEX "^set\\(uses_")
foreach(line IN LISTS rule_lines)
    string(REGEX REPLACE "^set\\(uses_([^ )]+).*" "\\1" room "${line}")
    set(documents docs/ARCHITECTURE.md)
    if(EXISTS ${SOURCE_DIR}/${room}/README.md)
        list(APPEND documents ${room}/README.md)
    endif()
    foreach(document IN LISTS documents)
        file(READ ${SOURCE_DIR}/${document} text)
        string(FIND "${text}" "${line}" at)
        if(at EQUAL -1)
            message(SEND_ERROR "${document} does not quote the rule of ${room}/ as it is: ${line}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults EQUAL 0)
    message(STATUS "Every include keeps to the rooms' order, and the documents quote the rule as it is")
endif()
