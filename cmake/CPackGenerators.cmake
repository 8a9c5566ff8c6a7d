# Read by cpack once for each generator: the installer's own file name.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_ARTNUM_SETUP_FILE_NAME}")
endif()
