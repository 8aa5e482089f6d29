# The public headers as a target's include path: the source tree's include/
# and the generated zdf_version.h while building, the installed include
# directory once installed (GNUInstallDirs is included by install.cmake).
function(zdf_public_includes target)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${ZDF_GENERATED_INCLUDE_DIR}>)
endfunction()

# A target defined elsewhere may name build-tree directories in its public
# include path directly; installed targets may not, so such entries are
# wrapped to count while building only.
function(zdf_build_only_includes target)
  get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT includes)
    return()
  endif()
  set(wrapped)
  foreach(dir IN LISTS includes)
    if(dir MATCHES "^\\$<" OR NOT IS_ABSOLUTE "${dir}")
      list(APPEND wrapped "${dir}")
    else()
      list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
endfunction()
