# The two remote checks made at launch: the remote switch and the remote
# configuration. Their timeouts run on QTimer rather than the animation
# clock, so nothing here needs the widgets.
brimvale_library(brimvale_remote
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/app/FirebaseManager.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/app/SplitManager.cpp
    LINK brimvale_services)
