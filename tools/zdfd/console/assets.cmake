# The web console's files go into zdfd_core as console_assets.cpp, made again
# whenever a file under console/web changes.
file(GLOB_RECURSE ZDFD_CONSOLE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/console/web/*)
set(ZDFD_CONSOLE_ASSETS ${CMAKE_CURRENT_BINARY_DIR}/console_assets.cpp)
add_custom_command(
  OUTPUT ${ZDFD_CONSOLE_ASSETS}
  COMMAND ${CMAKE_COMMAND} -DWEB=${CMAKE_CURRENT_SOURCE_DIR}/console/web -DOUTPUT=${ZDFD_CONSOLE_ASSETS}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/console/embed.cmake
  DEPENDS ${ZDFD_CONSOLE_FILES} ${CMAKE_CURRENT_SOURCE_DIR}/console/embed.cmake
  COMMENT "Building the web console into zdfd")
target_sources(zdfd_core PRIVATE ${ZDFD_CONSOLE_ASSETS})
