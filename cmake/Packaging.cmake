# The Debian package: `cpack -G DEB` in the build folder writes
# artnum_<version>_amd64.deb with everything the project installs. Its
# dependencies are read from the shared libraries the programs link, plus the
# font the dialog is laid out for.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ARTNUM_DEVELOPER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints consecutive numbers onto sheets of paper")
set(CPACK_PACKAGE_DESCRIPTION
    "Listomer (Листомер) numbers tickets, coupons and forms: each sheet is a grid\n\
of equal objects, and every object gets its own number, printed at up to\n\
twelve places inside it, each with its own offset and rotation. Output goes\n\
to a printer or to a PDF file. Settings are kept as named profiles.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARTNUM_DEVELOPER_NAME} <${ARTNUM_DEVELOPER_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ARTNUM_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# Qt's own texts (standard buttons, print and colour dialogs) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qttranslations5-l10n)

if(UNIX AND NOT APPLE)
    # What Debian asks of every package: copyright, changelog and manual
    # page, the last two compressed with gzip -9n.
    set(ARTNUM_PACKAGE_DATE "Tue, 15 Dec 2026 00:00:00 +0000")
    set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
    configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${doc_dir}/changelog @ONLY)
    foreach(page artnum.1 artnum-batch.1)
        configure_file(${PROJECT_SOURCE_DIR}/resources/${page} ${doc_dir}/${page} @ONLY)
    endforeach()
    foreach(file changelog artnum.1 artnum-batch.1)
        execute_process(COMMAND gzip -9nf ${doc_dir}/${file} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${doc_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${doc_dir}/artnum.1.gz ${doc_dir}/artnum-batch.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(WIN32)
    # The portable zip: `cpack -G ZIP` in the Windows build folder writes
    # artnum-<version>-windows-x64.zip, one folder with both programs and a
    # short Russian README.txt (UTF-8 with a byte-order mark and CRLF line
    # ends, so that Notepad shows it right).
    #
    # The installer: `cpack -G NSIS` writes artnum-<version>-setup.exe with
    # makensis from the script cmake/NSIS.template.in, which CPack fills in.
    # `cpack` alone makes both.
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
    set(CPACK_STRIP_FILES ON)
    install(FILES ${PROJECT_SOURCE_DIR}/windows/README.txt DESTINATION .)
    set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)
    set(CPACK_ARTNUM_ICON ${PROJECT_SOURCE_DIR}/resources/artnum.ico)
    set(CPACK_ARTNUM_SETUP_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-setup)
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackGenerators.cmake)
endif()

include(CPack)
