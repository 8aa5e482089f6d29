# The Windows build's steps that belong to one kind of compiler, chosen by
# the compiler: MinGW-w64's GCC, with which the SDK is built and tested, or
# Microsoft Visual C++, whose native configure must meet neither GCC's
# options nor binutils it does not have.
#   ZDF_WIN_BINUTILS  ON where the triplet's dlltool, objcopy and strip make
#                     the MSVC import libraries and split off the debug
#                     information (MinGW-w64); MSVC's linker writes its
#                     import libraries and its .pdb files itself
#   zdf_windows_static_runtime(TARGET...)
#                     links the C and C++ runtimes into each TARGET, so that
#                     it needs system DLLs only
include_guard(GLOBAL)
if(MINGW)
  set(ZDF_WIN_BINUTILS ON)
else()
  set(ZDF_WIN_BINUTILS OFF)
endif()

function(zdf_windows_static_runtime)
  foreach(target IN LISTS ARGN)
    if(MINGW)
      target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    elseif(MSVC)
      set_property(TARGET ${target} PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    endif()
  endforeach()
endfunction()
