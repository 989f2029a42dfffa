# The service clients, the settings and the two remote checks made at launch.
# Both suites talk HTTP to a canned server of their own on 127.0.0.1.

add_library(brimvale_http_test_server STATIC
    support/ChunkedHttpServer.cpp
    support/LocalHttpServer.cpp)
target_include_directories(brimvale_http_test_server PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(brimvale_http_test_server PUBLIC Qt6::Network PRIVATE brimvale_warnings)

brimvale_test(tst_services SOURCES tst_services.cpp
    LINK brimvale_services brimvale_http_test_server Qt6::Network)
brimvale_test(tst_remote_checks SOURCES tst_remote_checks.cpp
    LINK brimvale_services brimvale_http_test_server Qt6::Network)
