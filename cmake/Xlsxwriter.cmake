# libxlsxwriter writes the journal as an .xlsx workbook, which a spreadsheet
# opens whole: numbers as text with their zeros, dates as dates.
if(WIN32)
    # Cross-built as a static library by windows/toolchain.sh, on the zlib
    # of the static Qt Core.
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
    find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
    find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
    add_library(xlsxwriter INTERFACE)
    target_include_directories(xlsxwriter SYSTEM INTERFACE ${XLSXWRITER_INCLUDE_DIR})
    target_link_libraries(xlsxwriter INTERFACE ${XLSXWRITER_LIBRARY} Qt5::Core)
    add_library(PkgConfig::XLSXWRITER ALIAS xlsxwriter)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
