# The import library of the Windows form.  The DLL exports plain names (and
# the four decorated service names); a program compiled against the header
# refers to the __stdcall names (DfConnect@4).  This import library maps the
# one to the other, so applications link against ZORBIKDF.dll as usual.  The
# same library serves both toolchains: libZORBIKDF.dll.a for mingw's -l, and
# ZORBIKDF.lib, under the name MSVC's linker expects, in the build directory.
function(zdf_stdcall_import_library target def_file)
  file(STRINGS ${def_file} lines REGEX "^  [^ ]+=[^ ]+ @[0-9]+")
  set(text "LIBRARY ZORBIKDF.dll\nEXPORTS\n")
  foreach(line ${lines})
    string(REGEX MATCH "^  ([^ =]+)=([^ ]+) (@[0-9]+)" ignored "${line}")
    set(exported ${CMAKE_MATCH_1})
    set(decorated ${CMAKE_MATCH_2})
    set(ordinal ${CMAKE_MATCH_3})
    if(exported MATCHES "^_")
      string(APPEND text "  ${decorated} ${ordinal} == ${exported}\n")
    else()
      string(APPEND text "  ${decorated} ${ordinal}\n")
    endif()
  endforeach()
  set(import_def ${PROJECT_BINARY_DIR}/zorbikdf_import.def)
  file(WRITE ${import_def} "${text}")
  find_program(ZDF_DLLTOOL NAMES i686-w64-mingw32-dlltool dlltool REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${ZDF_DLLTOOL} -d ${import_def} -D ZORBIKDF.dll -k -l $<TARGET_LINKER_FILE:${target}>
    COMMAND ${ZDF_DLLTOOL} -d ${import_def} -D ZORBIKDF.dll -k -l ${PROJECT_BINARY_DIR}/ZORBIKDF.lib
    BYPRODUCTS ${PROJECT_BINARY_DIR}/ZORBIKDF.lib
    VERBATIM)
endfunction()
