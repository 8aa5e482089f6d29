# Packages with CPack, from the install components of cmake/install.cmake.
#   POSIX:   cpack -G DEB  ->  libzorbikdf1, libzorbikdf-journal1 (where the
#                              journal is built), libzorbikdf-dev, zorbikdf-tools,
#                              python3-zorbikdf
#   Windows: cpack -G ZIP  ->  zorbikdf-VERSION-win32.zip or -win64.zip,
#                              the SDK zip of the architecture built
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for the Debian packages, so that
# the library lands in the multiarch directory (lib/x86_64-linux-gnu).
set(CPACK_PACKAGE_NAME zorbikdf)
set(CPACK_PACKAGE_VENDOR "The ZORBIKDF developers")
set(CPACK_PACKAGE_CONTACT "The ZORBIKDF developers <developers@zorbikdf.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zorbikdf-${PROJECT_VERSION}-${ZDF_WIN_ZIP_SUFFIX})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZDF_INSTALLED_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' and programs' own dependencies come from dpkg-shlibdeps; the
# tools that link the library find it in the build directory, and their
# dependency on it comes from the component dependency below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
# The two library packages get their shlibs files (and the ldconfig calls)
# for programs built against them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ZDF_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_JOURNAL_PACKAGE_NAME ${ZDF_DEB_JOURNAL})
set(CPACK_DEBIAN_JOURNAL_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${ZDF_DEB_DEVELOPMENT})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${ZDF_DEB_TOOLS})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
include(${PROJECT_SOURCE_DIR}/bindings/python/packaging.cmake)
# zorbikdf.Journal needs the journal's library; the rest of the package not.
if(TARGET zorbikdf_journal)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "${ZDF_DEB_JOURNAL} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
endif()

include(CPack)
# Inter-component dependencies become Depends: NAME (= VERSION).  The first
# line of each description is the package's synopsis.
set(about "ZORBIKDF drives a Polish fiscal printer over a serial port or over TCP\nthrough a remote serial-port server.")
cpack_add_component(runtime DISPLAY_NAME "Runtime library"
  DESCRIPTION "driver library for a Polish fiscal printer\n${about} This package holds the shared library.")
set(libraries runtime)
if(TARGET zorbikdf_journal)
  # SQLite comes from dpkg-shlibdeps; the library it journals for from here.
  cpack_add_component(journal DISPLAY_NAME "Receipt journal" DEPENDS runtime
    DESCRIPTION "receipt journal for a Polish fiscal printer library\n${about} This package holds the receipt journal, a shared library\nthat keeps every receipt sent in an SQLite file, so that a receipt asked\nfor twice is printed at most once, even across a crash.")
  list(APPEND libraries journal)
endif()
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS ${libraries}
  DESCRIPTION "driver library for a Polish fiscal printer - development files\n${about} This package holds the headers, the pkg-config\nand CMake package files and the manual pages of section 3.")
if(ZDF_TOOLS)
  set(tools "dfsim, a virtual fiscal printer on a pseudo-terminal or a TCP port,\nfor demos and tests without a printer.")
  if(TARGET dfcli)
    set(tools "dfcli, a command-line client for the printer, and\n${tools}")
  endif()
  # dfcli keeps receipt journals where it links the journal.
  set(tool_libraries runtime)
  if(TARGET dfcli AND TARGET zorbikdf_journal)
    list(APPEND tool_libraries journal)
  endif()
  cpack_add_component(tools DISPLAY_NAME "Tools" DEPENDS ${tool_libraries}
    DESCRIPTION "tools for the ZORBIKDF fiscal printer library\n${tools}")
endif()
cpack_add_component(python DISPLAY_NAME "Python package" DEPENDS runtime
  DESCRIPTION "Python package for the ZORBIKDF fiscal printer library\n${about} This package holds zorbikdf, a pure-Python package (ctypes) over\nthe library's handle interface: typed methods for every command and query,\nreceipts in one call, exceptions per kind of failure.")
