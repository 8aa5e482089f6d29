# The manual pages (included by install.cmake): every page under man/,
# section 3 and 5 with the headers (the journal's where it is built), section
# 1 with the tools; and a page of its own name for every function of zdf.h
# and zdf_journal.h, a ".so" link to the page that documents it, so that
# "man zdf_print_receipt" finds it.  The links are read from the headers, so
# a function added there gets its link with nothing else to change.
function(zdf_man_links header page component)
  file(STRINGS ${header} declarations REGEX "^ZDF_API ")
  foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "zdf_[a-z0-9_]+\\(" name "${declaration}")
    if(name)
      string(REPLACE "(" "" name "${name}")
      set(link ${PROJECT_BINARY_DIR}/man/man3/${name}.3)
      file(CONFIGURE OUTPUT ${link} CONTENT ".so man3/${page}\n")
      install(FILES ${link} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT ${component})
    endif()
  endforeach()
endfunction()

file(GLOB ZDF_MAN3 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.3)
if(NOT TARGET zorbikdf_journal)
  list(REMOVE_ITEM ZDF_MAN3 ${PROJECT_SOURCE_DIR}/man/zdf_journal.3)
endif()
install(FILES ${ZDF_MAN3} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
file(GLOB ZDF_MAN5 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.5)
# The service's pages go with the service (tools/zdfd).
list(FILTER ZDF_MAN5 EXCLUDE REGEX "/zdfd\\.toml\\.5$")
install(FILES ${ZDF_MAN5} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 COMPONENT development)
# The links serve man(1); the Windows SDK keeps the pages alone.
if(NOT WIN32)
  zdf_man_links(${PROJECT_SOURCE_DIR}/include/zdf.h zdf.3 development)
  if(TARGET zorbikdf_journal)
    zdf_man_links(${PROJECT_SOURCE_DIR}/include/zdf_journal.h zdf_journal.3 development)
  endif()
endif()
if(ZDF_TOOLS)
  file(GLOB ZDF_MAN1 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
  install(FILES ${ZDF_MAN1} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()
