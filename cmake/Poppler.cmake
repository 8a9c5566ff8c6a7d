# poppler-qt5 reads PDF pages: the preview's backdrop (a pre-printed form as
# a PDF), and the tests reading back what the program printed.
if(WIN32)
    # Cross-built as static libraries by windows/toolchain.sh; its pkg-config
    # file does not list what a static link needs.
    find_package(Qt5 5.15 REQUIRED COMPONENTS Xml)
    find_path(POPPLER_QT5_INCLUDE_DIR poppler-qt5.h PATH_SUFFIXES poppler/qt5 REQUIRED)
    find_library(POPPLER_QT5_LIBRARY poppler-qt5 REQUIRED)
    find_library(POPPLER_LIBRARY poppler REQUIRED)
    find_library(POPPLER_FREETYPE_LIBRARY freetype REQUIRED)
    add_library(poppler_qt5 INTERFACE)
    target_include_directories(poppler_qt5 SYSTEM INTERFACE ${POPPLER_QT5_INCLUDE_DIR})
    target_link_libraries(poppler_qt5 INTERFACE ${POPPLER_QT5_LIBRARY} ${POPPLER_LIBRARY}
        ${POPPLER_FREETYPE_LIBRARY} Qt5::Xml Qt5::Gui)
    add_library(PkgConfig::POPPLER ALIAS poppler_qt5)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-qt5)
endif()
