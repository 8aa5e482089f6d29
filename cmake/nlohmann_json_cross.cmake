# nlohmann-json for the cross compiler: Debian's header-only package, whose
# headers sit in the host's /usr/include among the C library's.  The cross
# compiler must not search that directory, so it gets a directory of its own
# that holds the nlohmann/ headers alone (a link to them).
# Gives nlohmann_json::nlohmann_json and nlohmann_json_FOUND.
find_path(ZDF_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(ZDF_NLOHMANN_INCLUDE)
  set(ZDF_NLOHMANN_CROSS_INCLUDE ${PROJECT_BINARY_DIR}/nlohmann-include)
  file(MAKE_DIRECTORY ${ZDF_NLOHMANN_CROSS_INCLUDE})
  file(CREATE_LINK ${ZDF_NLOHMANN_INCLUDE}/nlohmann ${ZDF_NLOHMANN_CROSS_INCLUDE}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${ZDF_NLOHMANN_CROSS_INCLUDE})
  set(nlohmann_json_FOUND ON)
endif()
