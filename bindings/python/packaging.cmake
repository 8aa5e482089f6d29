# The Debian package python3-zorbikdf of the install component "python"
# (install.cmake beside this file): architecture-independent, for Debian's
# python3, depending on the runtime library's package; its maintainer scripts
# byte-compile the modules on installation and remove the compiled files on
# removal, as Debian's own Python packages do.  Included before include(CPack);
# cmake/packaging.cmake adds the component and its dependency on the runtime.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zorbikdf)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= 3.9)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
