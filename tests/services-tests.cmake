# The service clients, the settings and the two remote checks made at launch.
# The suites talk HTTP to canned servers of their own on 127.0.0.1.

add_library(brimvale_http_test_server STATIC
    support/ChunkedHttpServer.cpp
    support/LocalHttpServer.cpp)
target_include_directories(brimvale_http_test_server PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(brimvale_http_test_server PUBLIC Qt6::Network Qt6::Test PRIVATE brimvale_warnings)

brimvale_test(tst_services SOURCES tst_services.cpp
    LINK brimvale_services brimvale_http_test_server Qt6::Network)
brimvale_test(tst_remote_checks SOURCES tst_remote_checks.cpp
    LINK brimvale_services brimvale_http_test_server Qt6::Network)
# It runs the built game, whose launch event is posted to a server of its own.
brimvale_test(tst_launch_upload SOURCES tst_launch_upload.cpp
    LINK brimvale_http_test_server Qt6::Network)
target_compile_definitions(tst_launch_upload PRIVATE BRIMVALE_GAME="$<TARGET_FILE:brimvale>")
add_dependencies(tst_launch_upload brimvale)

# Each suite again with this machine's loopback interface down, as in some
# build chroots: in a network namespace of its own (made by unshare as any
# user), where loopback starts down. The suite must pass at once, its network
# tests skipped with the reason. Skipped where no namespace can be made.
find_program(BRIMVALE_UNSHARE unshare)
if(BRIMVALE_UNSHARE)
    foreach(suite tst_services tst_remote_checks tst_launch_upload)
        add_test(NAME ${suite}.without_loopback
                 COMMAND ${BRIMVALE_UNSHARE} --user --map-root-user --net $<TARGET_FILE:${suite}>)
        get_test_property(${suite} ENVIRONMENT environment)
        set_tests_properties(${suite}.without_loopback PROPERTIES
            ENVIRONMENT "${environment}"
            TIMEOUT 300
            PASS_REGULAR_EXPRESSION "SKIP[^\n]*the loopback interface is down.*Totals: [0-9]+ passed, 0 failed, [1-9]"
            SKIP_REGULAR_EXPRESSION "^unshare: ")
    endforeach()
endif()
