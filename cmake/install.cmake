# What `cmake --install` puts where (GNUInstallDirs), in components that
# debian/*.install split the same way into the Debian packages:
#   runtime      the shared library with its soname link
#   journal      the receipt journal's shared library with its soname link
#                (where it is built: POSIX with SQLite; Windows with SQLite's
#                amalgamation)
#   development  headers, the .so links, pkg-config and CMake package files,
#                man 3, the licence
#   tools        dfsim, dfcli, man 1
#   python       the Python package (POSIX only; bindings/python/install.cmake)
# The Windows form installs the layout of its SDK zip instead: bin/ the DLLs,
# lib/ the import libraries and .def files, include/ the headers.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Libraries.  zdf is the handle face's DLL where it is a library of its own.
set(ZDF_INSTALLED_LIBRARIES zorbikdf)
if(TARGET zdf)
  list(APPEND ZDF_INSTALLED_LIBRARIES zdf)
  zdf_build_only_includes(zdf)
endif()
foreach(library IN LISTS ZDF_INSTALLED_LIBRARIES)
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()
install(TARGETS ${ZDF_INSTALLED_LIBRARIES} EXPORT zorbikdfTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# The receipt journal in a package of its own, so that only programs that
# keep a journal need SQLite; its development files go with the library's.
if(TARGET zorbikdf_journal)
  target_include_directories(zorbikdf_journal INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS zorbikdf_journal EXPORT zorbikdfTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT journal
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT journal NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()

# Every public header, the generated version header among them; the
# journal's only where the journal is built.
file(GLOB ZDF_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h ${PROJECT_SOURCE_DIR}/include/*.hpp)
if(NOT TARGET zorbikdf_journal)
  list(REMOVE_ITEM ZDF_PUBLIC_HEADERS ${PROJECT_SOURCE_DIR}/include/zdf_journal.h)
endif()
install(FILES ${ZDF_PUBLIC_HEADERS} ${ZDF_GENERATED_INCLUDE_DIR}/zdf_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# Tools.  A program that links the library finds it beside itself when the
# prefix is not one the system searches anyway.
file(RELATIVE_PATH ZDF_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(ZDF_SYSTEM_LIBDIRS ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
list(FIND ZDF_SYSTEM_LIBDIRS ${CMAKE_INSTALL_FULL_LIBDIR} ZDF_LIBDIR_IS_SYSTEM)
foreach(tool dfsim dfcli)
  if(TARGET ${tool})
    if(NOT WIN32 AND ZDF_LIBDIR_IS_SYSTEM EQUAL -1)
      set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/${ZDF_BIN_TO_LIB}")
    endif()
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
# The print service is a component of its own (tools/zdfd installs its pages).
# A daemon that only the administrator runs by hand goes into sbin, beside
# its section 8 page; a Windows console program stays beside its DLLs.
if(TARGET zdfd)
  if(WIN32)
    install(TARGETS zdfd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
  else()
    if(ZDF_LIBDIR_IS_SYSTEM EQUAL -1)
      file(RELATIVE_PATH ZDF_SBIN_TO_LIB ${CMAKE_INSTALL_FULL_SBINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
      set_target_properties(zdfd PROPERTIES INSTALL_RPATH "$ORIGIN/${ZDF_SBIN_TO_LIB}")
    endif()
    install(TARGETS zdfd RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT service)
  endif()
endif()

# CMake package: find_package(zorbikdf) gives zorbikdf::zorbikdf, and
# zorbikdf::zorbikdf_journal where the journal is built; on Windows
# zorbikdf::zorbikdf is ZORBIKDF.dll and the handle face zorbikdf::zdf.
set(ZDF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zorbikdf)
install(EXPORT zorbikdfTargets NAMESPACE zorbikdf:: DESTINATION ${ZDF_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zorbikdfConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zorbikdfConfig.cmake INSTALL_DESTINATION ${ZDF_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorbikdfConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zorbikdfConfig.cmake ${PROJECT_BINARY_DIR}/zorbikdfConfigVersion.cmake
  DESTINATION ${ZDF_CMAKE_DIR} COMPONENT development)

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/install_windows.cmake)
  return()
endif()

# pkg-config.  Everything but the prefix is filled in now; the prefix at
# install time, so that it is the one installed to (cmake --install --prefix,
# or /usr inside the Debian packages).
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(ZDF_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(ZDF_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
set(ZDF_PC_PREFIX "@ZDF_PC_PREFIX@")
set(ZDF_PC_NAMES zorbikdf)
if(TARGET zorbikdf_journal)
  list(APPEND ZDF_PC_NAMES zorbikdf-journal)
endif()
foreach(pc IN LISTS ZDF_PC_NAMES)
  set(pc_template ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in)
  set(pc_file ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${pc_template} @ONLY)
  install(CODE "
    set(ZDF_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${pc_template}\" \"${pc_file}\" @ONLY)
  " COMPONENT development)
  install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/man_pages.cmake)

# The Python package over the handle face.
include(${PROJECT_SOURCE_DIR}/bindings/python/install.cmake)
# The licence goes with every copy; the Debian packages carry it as their
# copyright file instead (debian/copyright).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
