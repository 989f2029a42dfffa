# The layer check (check_layers, in CMakeLists.txt) run on small trees of
# its own, so that it is seen to refuse what it must.

brimvale_test(tst_layers SOURCES tst_layers.cpp)
target_compile_definitions(tst_layers PRIVATE
    BRIMVALE_CMAKE="${CMAKE_COMMAND}"
    BRIMVALE_CHECK_LAYERS="${PROJECT_SOURCE_DIR}/tools/check-layers.cmake")
