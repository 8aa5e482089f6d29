# SQLite for the Windows form, compiled from its amalgamation, which
# scripts/lib/sqlite_amalgamation.sh fetches into third_party/sqlite3/.  It
# is linked into the journal's DLL, so that the DLL needs no SQLite DLL.
# Gives SQLite::SQLite3 where the amalgamation is there.
set(ZDF_SQLITE_AMALGAMATION ${PROJECT_SOURCE_DIR}/third_party/sqlite3 CACHE PATH
  "Directory holding SQLite's sqlite3.c and sqlite3.h")
if(EXISTS ${ZDF_SQLITE_AMALGAMATION}/sqlite3.c)
  add_library(zdf_sqlite3 STATIC ${ZDF_SQLITE_AMALGAMATION}/sqlite3.c)
  target_include_directories(zdf_sqlite3 SYSTEM PUBLIC ${ZDF_SQLITE_AMALGAMATION})
  # Threads serialised inside SQLite, as the journal opens it; no extension
  # loading, which a till's journal has no use for.
  target_compile_definitions(zdf_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
  set_target_properties(zdf_sqlite3 PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(SQLite::SQLite3 ALIAS zdf_sqlite3)
  set(SQLite3_FOUND ON)
else()
  message(STATUS "No SQLite amalgamation in ${ZDF_SQLITE_AMALGAMATION}: the receipt journal is not built "
                 "(scripts/lib/sqlite_amalgamation.sh fetches it)")
endif()
