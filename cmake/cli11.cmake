# CLI11, header-only, as the target zdf_cli11 (dfcli's command line).  A
# cross build (mingw-w64) takes the host's package too, but not its include
# directory whole: /usr/include would put the host's C library before the
# cross compiler's.  It gets a directory that holds the CLI11 headers alone.
include_guard(GLOBAL)
find_package(CLI11 CONFIG QUIET)
if(CLI11_FOUND)
  add_library(zdf_cli11 INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    find_path(ZDF_CLI11_INCLUDE_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
    set(ZDF_CLI11_ONLY ${PROJECT_BINARY_DIR}/cli11_only)
    file(MAKE_DIRECTORY ${ZDF_CLI11_ONLY})
    file(CREATE_LINK ${ZDF_CLI11_INCLUDE_DIR}/CLI ${ZDF_CLI11_ONLY}/CLI SYMBOLIC)
    target_include_directories(zdf_cli11 SYSTEM INTERFACE ${ZDF_CLI11_ONLY})
  else()
    target_link_libraries(zdf_cli11 INTERFACE CLI11::CLI11)
  endif()
endif()
