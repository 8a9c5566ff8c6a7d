# Windows builds link a static Qt (windows/toolchain.sh): its plugins are
# imported into each executable by hand. Elsewhere this does nothing.
function(artnum_link_qt_plugins target)
    if(NOT WIN32)
        return()
    endif()
    get_target_property(qt_core_type Qt5::Core TYPE)
    if(NOT qt_core_type STREQUAL "STATIC_LIBRARY")
        return()
    endif()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/windows/qtplugins.cpp)
    target_link_libraries(${target} PRIVATE Qt5::QWindowsIntegrationPlugin
        Qt5::QWindowsVistaStylePlugin Qt5::QWindowsPrinterSupportPlugin)
endfunction()
