# The rest of the Windows SDK layout (included by install.cmake): the import
# libraries for MSVC, the .def files the DLLs export from, the README of the
# zip and the licence.
# MSVC's own import libraries are the targets' (install.cmake installs them).
if(ZDF_WIN_BINUTILS)
  install(FILES ${PROJECT_BINARY_DIR}/ZORBIKDF.lib DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
# ZORBIKDF.dll's under its own name, as this architecture links it.
install(FILES ${ZDF_LEGACY_DEF} DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME zorbikdf.def COMPONENT development)
file(GLOB ZDF_DEF_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.def)
list(REMOVE_ITEM ZDF_DEF_FILES ${PROJECT_SOURCE_DIR}/include/zorbikdf.def)
install(FILES ${ZDF_DEF_FILES} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

# zdf.dll exports plain C names: its MSVC import library comes straight from
# its .def (zdf_journal.lib likewise, made where the journal is).
if(TARGET zdf AND ZDF_WIN_BINUTILS)
  add_custom_command(TARGET zdf POST_BUILD
    COMMAND ${ZDF_DLLTOOL} -d ${PROJECT_SOURCE_DIR}/include/zdf.def -D $<TARGET_FILE_NAME:zdf>
            -l ${PROJECT_BINARY_DIR}/zdf.lib
    BYPRODUCTS ${PROJECT_BINARY_DIR}/zdf.lib
    VERBATIM)
  install(FILES ${PROJECT_BINARY_DIR}/zdf.lib DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
if(TARGET zorbikdf_journal AND ZDF_WIN_BINUTILS)
  install(FILES ${PROJECT_BINARY_DIR}/zdf_journal.lib DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()

# C#'s declarations of zdf.dll.
install(FILES ${PROJECT_SOURCE_DIR}/bindings/csharp/ZdfNative.cs DESTINATION bindings COMPONENT development)

configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_zip_README.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY
  NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION . COMPONENT development)
