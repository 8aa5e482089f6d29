# Debian's header-only libraries (nlohmann-json, CLI11) for the cross
# compiler.  Their headers sit in the host's /usr/include among the C
# library's, which the cross compiler must not search; so each gets a
# directory of its own in the build tree that holds its own folder alone (a
# link to it).
#   zdf_host_headers(TARGET FOLDER HEADER)
# makes the imported target TARGET (nlohmann_json::nlohmann_json) from
# /usr/include/FOLDER when FOLDER/HEADER is there, and sets TARGET_FOUND...
# as the package's own config would: the variable named by the caller.
function(zdf_host_headers target folder header found_variable)
  find_path(ZDF_HOST_${folder} ${folder}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ZDF_HOST_${folder})
    set(${found_variable} OFF PARENT_SCOPE)
    return()
  endif()
  set(own ${PROJECT_BINARY_DIR}/host-headers/${folder})
  file(MAKE_DIRECTORY ${own})
  file(CREATE_LINK ${ZDF_HOST_${folder}}/${folder} ${own}/${folder} SYMBOLIC)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${own})
  endif()
  set(${found_variable} ON PARENT_SCOPE)
endfunction()
