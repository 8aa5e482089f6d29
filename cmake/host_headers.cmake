# A header-only library of the host (a Debian package under /usr/include) for
# a cross build (mingw-w64), which cannot take /usr/include whole: that would
# put the host's C library before the cross compiler's.
#   zdf_host_headers(TARGET DIRECTORY PROBE)
# makes the INTERFACE target TARGET whose include directory holds
# /usr/include/DIRECTORY alone, when the file /usr/include/PROBE is there.
function(zdf_host_headers target directory probe)
  if(TARGET ${target})
    return()
  endif()
  find_path(ZDF_HOST_${target}_ROOT ${probe} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ZDF_HOST_${target}_ROOT)
    return()
  endif()
  set(only ${PROJECT_BINARY_DIR}/host_headers/${target})
  file(MAKE_DIRECTORY ${only})
  file(CREATE_LINK ${ZDF_HOST_${target}_ROOT}/${directory} ${only}/${directory} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${only})
endfunction()
