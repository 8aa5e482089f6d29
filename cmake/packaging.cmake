# The Windows SDK zip with CPack: `cpack -G ZIP` in the Windows build gives
# zorbikdf-VERSION-win32.zip or -win64.zip, the SDK zip of the architecture
# built, of the install rules (cmake/install_windows.cmake).  The Debian
# packages are built by debhelper from debian/ instead.
set(CPACK_PACKAGE_NAME zorbikdf)
set(CPACK_PACKAGE_VENDOR "The ZORBIKDF developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME zorbikdf-${PROJECT_VERSION}-${ZDF_WIN_ZIP_SUFFIX})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
