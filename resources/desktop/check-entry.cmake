# Checks the desktop menu entry against what the install rules put beside
# it: run as cmake -DENTRY=<file> -DPROGRAM=<name> -DAPP_ID=<id> -DICON=<file> -P check-entry.cmake
# (the icon is installed under the app id's name, the one name Flatpak
# exports an icon by).
file(STRINGS "${ENTRY}" lines)
list(GET lines 0 first)
if(NOT first STREQUAL "[Desktop Entry]")
    message(FATAL_ERROR "${ENTRY}: the first line must be [Desktop Entry], not \"${first}\"")
endif()
foreach(needed "Type=Application" "Name=Brimvale" "Exec=${PROGRAM}" "Icon=${APP_ID}" "Terminal=false")
    list(FIND lines "${needed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${ENTRY}: no line \"${needed}\"")
    endif()
endforeach()
foreach(line IN LISTS lines)
    if(line MATCHES "^(Categories|Keywords)=" AND NOT line MATCHES ";$")
        message(FATAL_ERROR "${ENTRY}: \"${line}\" must end with a semicolon")
    endif()
endforeach()
file(READ "${ICON}" icon LIMIT 400)
if(NOT icon MATCHES "<svg")
    message(FATAL_ERROR "${ICON} is not an SVG picture, which the scalable icon folder needs")
endif()
