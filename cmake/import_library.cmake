# The export and import tables of ZORBIKDF.dll, both taken from the one list
# in include/zorbikdf.def.
#
# The DLL exports plain names (and the four decorated service names).  On
# i686 a program compiled against the header refers to the __stdcall names
# (DfConnect@4); on x86_64 there is one calling convention and no decoration,
# so it refers to DfConnect, and the four service functions keep their i686
# spellings (_DfDSvSetCk@24) as the names they are exported under, so that a
# program which looks them up by name finds them under the same name on both.
# The import library maps what programs refer to onto what the DLL exports.
# The same library serves both toolchains: libZORBIKDF.dll.a for mingw's -l,
# and ZORBIKDF.lib, under the name MSVC's linker expects, in the build
# directory.  A build with MSVC itself takes the import library its linker
# writes from the .def.
include(${CMAKE_CURRENT_LIST_DIR}/windows_arch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows_compiler.cmake)

# The .def the DLL is linked with: the committed one on i686; on x86_64 the
# same table with the internal symbols undecorated.
function(zdf_legacy_export_def def_file out)
  if(ZDF_WIN_DECORATED)
    set(${out} ${def_file} PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${def_file} lines)
  set(text "")
  foreach(line ${lines})
    string(REGEX REPLACE "^(  [^ =]+)=([^ @]+)@[0-9]+ (@[0-9]+)$" "\\1=\\2 \\3" line "${line}")
    string(APPEND text "${line}\n")
  endforeach()
  set(generated ${PROJECT_BINARY_DIR}/zorbikdf_exports.def)
  file(WRITE ${generated} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  set(${out} ${generated} PARENT_SCOPE)
endfunction()

function(zdf_stdcall_import_library target def_file)
  if(NOT ZDF_WIN_BINUTILS)
    return()
  endif()
  file(STRINGS ${def_file} lines REGEX "^  [^ ]+=[^ ]+ @[0-9]+")
  set(text "LIBRARY ZORBIKDF.dll\nEXPORTS\n")
  foreach(line ${lines})
    string(REGEX MATCH "^  ([^ =]+)=([^ ]+) (@[0-9]+)" ignored "${line}")
    set(exported ${CMAKE_MATCH_1})
    set(referred ${CMAKE_MATCH_2})
    set(ordinal ${CMAKE_MATCH_3})
    if(NOT ZDF_WIN_DECORATED)
      string(REGEX REPLACE "@[0-9]+$" "" referred "${referred}")
    endif()
    if(exported STREQUAL referred)
      string(APPEND text "  ${referred} ${ordinal}\n")
    elseif(exported MATCHES "^_")
      string(APPEND text "  ${referred} ${ordinal} == ${exported}\n")
    else()
      string(APPEND text "  ${referred} ${ordinal}\n")
    endif()
  endforeach()
  set(import_def ${PROJECT_BINARY_DIR}/zorbikdf_import.def)
  file(WRITE ${import_def} "${text}")
  find_program(ZDF_DLLTOOL NAMES ${ZDF_WIN_TRIPLET}-dlltool REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${ZDF_DLLTOOL} -d ${import_def} -D ZORBIKDF.dll -k -l $<TARGET_LINKER_FILE:${target}>
    COMMAND ${ZDF_DLLTOOL} -d ${import_def} -D ZORBIKDF.dll -k -l ${PROJECT_BINARY_DIR}/ZORBIKDF.lib
    BYPRODUCTS ${PROJECT_BINARY_DIR}/ZORBIKDF.lib
    VERBATIM)
endfunction()
