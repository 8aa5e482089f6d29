# The Debian package python3-zorbikdf of the install component "python"
# (install.cmake beside this file): architecture-independent, for Debian's
# python3, depending on the runtime library's package; its maintainer scripts
# byte-compile the modules on installation and remove the compiled files on
# removal, as Debian's own Python packages do.  Include before include(CPack).
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zorbikdf)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.9)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_PYTHON_DISPLAY_NAME "Python package")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "Python package for the ZORBIKDF fiscal printer library\nzorbikdf drives a Polish fiscal printer from Python through the library's\nhandle interface, with ctypes: typed methods for every command and query,\nreceipts in one call, exceptions per kind of failure.")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
