# The library's one version is project(VERSION) in the top CMakeLists.txt; the
# headers, the pkg-config and CMake package files, the Debian packages and the
# tools' --version all take it from there.
#
# ZDF_ABI_VERSION is the soname's number (libzorbikdf.so.1) and the symbol
# version node of the exports (ZORBIKDF_1 in the version script).  It changes
# only when a change breaks programs linked against the previous library: a
# function removed, or its parameters or results changed.  Adding functions is
# a new minor version with the same ABI number.  The Debian runtime package is
# named after it (libzorbikdf1).
set(ZDF_ABI_VERSION 1)
# The same for the receipt journal's own library (libzorbikdf_journal.so.1,
# the node ZORBIKDF_JOURNAL_1, the package libzorbikdf-journal1).
set(ZDF_JOURNAL_ABI_VERSION 1)

# zdf_version.h is generated into the build's include directory; targets that
# include the public headers get that directory too (zdf_public_includes).
set(ZDF_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/include/zdf_version.h.in ${ZDF_GENERATED_INCLUDE_DIR}/zdf_version.h @ONLY)
