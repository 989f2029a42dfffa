# The app's settings and its service clients (ads, attribution, social,
# permissions, links, remote configuration). QtCore and QtNetwork, plus
# QtGui for handing links to the desktop.
brimvale_library(brimvale_services
    SOURCES
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/AppConfig.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/AdMediationClient.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/AnalyticsUploader.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/AdMeasurementReporter.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/AttributionClient.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/AttributionDelegate.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/Download.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/ExternalLinks.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/NotificationPermission.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/RedirectPolicy.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/RemoteConfigClient.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/RewardedAd.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/RewardedAdClient.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/SocialClient.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/platform/services/TrackingPermission.cpp
    LINK brimvale_platform_core Qt6::Network Qt6::Gui)
