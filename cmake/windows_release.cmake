# What every DLL and program the Windows SDK ships gets:
#   zdf_windows_release(TARGET "description")
# a version resource (file and product version from project(VERSION), the
# company, the description), and, once linked, its debug information moved
# into TARGET-FILE.debug beside it (and into the SDK's debug/), the binary
# stripped and pointing to that file (.gnu_debuglink) for a debugger.  With
# MSVC the debug information is its linker's .pdb, and the binaries are left
# as it links them.
include(${CMAKE_CURRENT_LIST_DIR}/windows_arch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_compiler.cmake)
enable_language(RC)
set(ZDF_RC_COMPANY "The ZORBIKDF developers")
# Debug information for every build that is not a debug build, so that it
# can be moved out: the release binaries ship without it, beside it.
set(ZDF_WIN_SPLIT_DEBUG OFF)
if(ZDF_WIN_BINUTILS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ZDF_WIN_SPLIT_DEBUG ON)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-g>)
  find_program(ZDF_OBJCOPY NAMES ${ZDF_WIN_TRIPLET}-objcopy REQUIRED)
  find_program(ZDF_STRIP NAMES ${ZDF_WIN_TRIPLET}-strip REQUIRED)
endif()

function(zdf_windows_release target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(ZDF_RC_TYPE VFT_APP)
  else()
    set(ZDF_RC_TYPE VFT_DLL)
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "EXECUTABLE")
    set(ZDF_RC_FILE ${name}.exe)
  else()
    set(ZDF_RC_FILE ${name}.dll)
  endif()
  set(ZDF_RC_DESCRIPTION "${description}")
  set(rc ${PROJECT_BINARY_DIR}/resources/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_resource.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(ZDF_WIN_SPLIT_DEBUG)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${ZDF_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${ZDF_STRIP} --strip-debug --strip-unneeded $<TARGET_FILE:${target}>
      COMMAND ${ZDF_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
      VERBATIM)
    # The SDK keeps them apart in debug/; a debugger finds one copied
    # beside its binary.
    if(ZDF_INSTALL)
      install(FILES $<TARGET_FILE:${target}>.debug DESTINATION debug COMPONENT development)
    endif()
  endif()
endfunction()
