# libxlsxwriter writes the journal as an .xlsx workbook, which a spreadsheet
# opens whole: numbers as text with their zeros, dates as dates.
if(WIN32)
    # Cross-built as a static library by windows/toolchain.sh, with zlib.
    find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
    find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
    find_library(XLSXWRITER_ZLIB_LIBRARY z REQUIRED)
    add_library(xlsxwriter INTERFACE)
    target_include_directories(xlsxwriter SYSTEM INTERFACE ${XLSXWRITER_INCLUDE_DIR})
    target_link_libraries(xlsxwriter INTERFACE ${XLSXWRITER_LIBRARY} ${XLSXWRITER_ZLIB_LIBRARY})
    add_library(PkgConfig::XLSXWRITER ALIAS xlsxwriter)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
endif()
