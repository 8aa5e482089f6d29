// Binds the DLL's exports at run time, by name, as applications written
// against the DLL alone do.  Use: ZDF_BIND(DfConnect) declares a pointer
// DfConnect_ of the export's own type, found in the loaded library.
#ifndef ZORBIKDF_TESTS_WIN_DLL_LOADER_H
#define ZORBIKDF_TESTS_WIN_DLL_LOADER_H

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "zorbikdf.h"

inline HMODULE ZdfLibrary() {
  static HMODULE dll = LoadLibraryA("ZORBIKDF.dll");
  if (dll == nullptr) {
    std::printf("cannot load ZORBIKDF.dll (%lu)\n", GetLastError());
    std::exit(1);
  }
  return dll;
}

template <typename F>
F ZdfBind(const char* name) {
  FARPROC proc = GetProcAddress(ZdfLibrary(), name);
  if (proc == nullptr) {
    std::printf("ZORBIKDF.dll has no export %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

#define ZDF_BIND(name) const auto name##_ = ZdfBind<decltype(&name)>(#name)

#endif
