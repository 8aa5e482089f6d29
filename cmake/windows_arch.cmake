# What differs between the two Windows architectures, named once.
#   ZDF_WIN_TRIPLET       the mingw-w64 tool prefix (i686-w64-mingw32)
#   ZDF_WIN_BITS          32 or 64
#   ZDF_WIN_DECORATED     the Df functions are __stdcall with decorated names
#   ZDF_WIN_ZIP_SUFFIX    the SDK zip's name ends in it (win32, win64)
#   ZDF_WIN_MSVC_MACHINE  the /MACHINE of an MSVC developer prompt (x86, x64)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ZDF_WIN_TRIPLET i686-w64-mingw32)
  set(ZDF_WIN_BITS 32)
  set(ZDF_WIN_DECORATED ON)
  set(ZDF_WIN_MSVC_MACHINE x86)
else()
  set(ZDF_WIN_TRIPLET x86_64-w64-mingw32)
  set(ZDF_WIN_BITS 64)
  set(ZDF_WIN_DECORATED OFF)
  set(ZDF_WIN_MSVC_MACHINE x64)
endif()
set(ZDF_WIN_ZIP_SUFFIX win${ZDF_WIN_BITS})
