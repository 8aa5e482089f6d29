# nlohmann-json, header-only, as the target zdf_nlohmann_json.  A cross build
# (mingw-w64) takes the host's package too, but not its include directory
# whole: /usr/include would put the host's C library before the cross
# compiler's.  It gets a directory that holds the nlohmann headers alone.
find_package(nlohmann_json CONFIG QUIET)
if(nlohmann_json_FOUND)
  add_library(zdf_nlohmann_json INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    find_path(ZDF_NLOHMANN_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
    set(ZDF_NLOHMANN_ONLY ${PROJECT_BINARY_DIR}/nlohmann_only)
    file(MAKE_DIRECTORY ${ZDF_NLOHMANN_ONLY})
    file(CREATE_LINK ${ZDF_NLOHMANN_INCLUDE_DIR}/nlohmann ${ZDF_NLOHMANN_ONLY}/nlohmann SYMBOLIC)
    target_include_directories(zdf_nlohmann_json SYSTEM INTERFACE ${ZDF_NLOHMANN_ONLY})
  else()
    target_link_libraries(zdf_nlohmann_json INTERFACE nlohmann_json::nlohmann_json)
  endif()
endif()
