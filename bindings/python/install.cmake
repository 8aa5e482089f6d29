# The Python package zorbikdf as the install component "python" (the Debian
# package python3-zorbikdf): its modules where Debian's python3 finds the
# packages of Debian's own (lib/python3/dist-packages below the prefix, so
# /usr/lib/python3/dist-packages for /usr), with a dist-info that tells pip
# and importlib.metadata its name and version.
set(ZDF_PYTHON_DIR lib/python3/dist-packages CACHE STRING
  "Where the Python package is installed, relative to the prefix")

# The package's version is its own file's; it must be the library's.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/src/zorbikdf/_version.py zdf_python_version_line REGEX "^__version__ = ")
string(REGEX REPLACE "^__version__ = \"([^\"]*)\"$" "\\1" zdf_python_version "${zdf_python_version_line}")
if(NOT zdf_python_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "bindings/python/src/zorbikdf/_version.py says ${zdf_python_version}, "
    "the project is ${PROJECT_VERSION}: make them one")
endif()

install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/src/zorbikdf DESTINATION ${ZDF_PYTHON_DIR} COMPONENT python
  FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE
  PATTERN "_install_layout.py" EXCLUDE)
# The package finds the library installed beside it under whatever prefix
# `cmake --install` is given: the way from the one directory to the other
# does not depend on the prefix.
if(WIN32 OR IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${ZDF_PYTHON_DIR}")
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/src/zorbikdf/_install_layout.py DESTINATION ${ZDF_PYTHON_DIR}/zorbikdf
    COMPONENT python)
else()
  file(RELATIVE_PATH zdf_python_to_libraries /${ZDF_PYTHON_DIR}/zorbikdf /${CMAKE_INSTALL_LIBDIR})
  file(READ ${CMAKE_CURRENT_LIST_DIR}/src/zorbikdf/_install_layout.py zdf_python_layout)
  string(REPLACE "LIBRARY_DIRECTORY: Optional[str] = None" "LIBRARY_DIRECTORY: Optional[str] = \"${zdf_python_to_libraries}\""
    zdf_python_layout "${zdf_python_layout}")
  string(REPLACE "LIBRARY_FILE = \"libzorbikdf.so.1\"" "LIBRARY_FILE = \"$<TARGET_SONAME_FILE_NAME:zorbikdf>\""
    zdf_python_layout "${zdf_python_layout}")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/python/_install_layout.py CONTENT "${zdf_python_layout}")
  install(FILES ${PROJECT_BINARY_DIR}/python/_install_layout.py DESTINATION ${ZDF_PYTHON_DIR}/zorbikdf
    COMPONENT python)
endif()
set(zdf_python_info ${PROJECT_BINARY_DIR}/python/zorbikdf-${PROJECT_VERSION}.dist-info)
file(WRITE ${zdf_python_info}/METADATA
  "Metadata-Version: 2.1\nName: zorbikdf\nVersion: ${PROJECT_VERSION}\n"
  "Summary: Drive a Polish fiscal printer through libzorbikdf's handle interface\n"
  "Requires-Python: >=3.9\n")
file(WRITE ${zdf_python_info}/INSTALLER "debian\n")
install(DIRECTORY ${zdf_python_info} DESTINATION ${ZDF_PYTHON_DIR} COMPONENT python)
