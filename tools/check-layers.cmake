# Fails when a file under src/ includes a header of a folder above its own,
# in quotes or in angle brackets.
# The table is the one docs/architecture.md draws: each folder may include
# its own headers and those of the folders listed for it, nothing else.
#
#   cmake -DSRC=<path to src> -P tools/check-layers.cmake

set(layers_platform                 platform)
set(layers_platform_services        platform/services platform)
set(layers_platform_ui              platform/ui platform)
set(layers_platform_ui_scene        platform/ui/scene platform/ui platform)
set(layers_core                     core platform)
set(layers_widgets                  widgets core platform/ui platform)
set(layers_story                    story widgets core platform/ui/scene platform/ui platform)
set(layers_bank                     bank widgets core platform/services platform/ui platform)
set(layers_shop                     shop widgets core platform/ui platform)
set(layers_hiring                   hiring widgets core platform/ui platform)
set(layers_game                     game hiring shop ${layers_bank} story platform/ui/scene)
set(layers_app                      app ${layers_game})

if(NOT SRC)
    message(FATAL_ERROR "pass -DSRC=<path to src>")
endif()
# Every library has src/ on its include path, so <core/Game.h> reaches our
# headers as "core/Game.h" does: an include in angle brackets whose path
# starts with one of these folders is ours too. Qt's and the system's own
# (<QWidget>, <vector>, <QtCore/QObject>) name none of them.
file(GLOB children LIST_DIRECTORIES true RELATIVE "${SRC}" "${SRC}/*")
set(ours "")
foreach(child IN LISTS children)
    if(IS_DIRECTORY "${SRC}/${child}")
        list(APPEND ours "${child}")
    endif()
endforeach()
file(GLOB_RECURSE sources "${SRC}/*.h" "${SRC}/*.cpp")
set(problems 0)
foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${SRC}" "${source}")
    get_filename_component(folder "${relative}" DIRECTORY)
    if(folder STREQUAL "")
        continue() # main.cpp puts the game together and may include anything
    endif()
    string(REPLACE "/" "_" key "${folder}")
    if(NOT DEFINED layers_${key})
        message(SEND_ERROR "${relative}: the folder ${folder} is not in the layer table")
        math(EXPR problems "${problems} + 1")
        continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(header "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
            set(header "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "/.*" "" top "${header}")
            list(FIND ours "${top}" mine)
            if(NOT header MATCHES "/" OR mine EQUAL -1)
                continue() # Qt's or the system's
            endif()
        else()
            continue()
        endif()
        if(NOT header MATCHES "/")
            continue() # a header of the same folder
        endif()
        get_filename_component(headerFolder "${header}" DIRECTORY)
        list(FIND layers_${key} "${headerFolder}" found)
        if(found EQUAL -1)
            message(SEND_ERROR "${relative} includes ${header}: ${folder} may not include ${headerFolder}")
            math(EXPR problems "${problems} + 1")
        endif()
    endforeach()
endforeach()
if(problems GREATER 0)
    message(FATAL_ERROR "${problems} include(s) against the layers")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} files, every include goes down")
