# Writes the keys of the game's pictures, made when the game is built: one
# line a picture, "<name> <SHA-1 of the file, hex>", each after a line break
# (the first too). A launch looks them up instead of hashing the pictures
# it draws (see RasterCache).
#
#   cmake -DSOURCE_DIR=<dir> -DOUT=<file> -DFILES=<a;b;...> -P picture-keys.cmake
set(keys "")
foreach(file IN LISTS FILES)
    get_filename_component(name "${file}" NAME_WE)
    file(SHA1 "${SOURCE_DIR}/${file}" hash)
    string(APPEND keys "\n${name} ${hash}")
endforeach()
# Written only when something changed, so that the resources are not
# compiled again for nothing.
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
    if(old STREQUAL "${keys}\n")
        return()
    endif()
endif()
file(WRITE "${OUT}" "${keys}\n")
