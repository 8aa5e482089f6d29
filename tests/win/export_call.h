// Calls an export of ZORBIKDF.dll with a list of arguments read from a table.
// On i686 the exports are __stdcall and the call goes through
// call_measure.S, which also tells how many argument bytes the callee took
// off the stack.  On x86_64 there is one calling convention, the caller's
// cleanup: the arguments are passed as many as the longest export takes, and
// the callee reads the ones it has.
#pragma once

#include <cstdint>

constexpr int kMaxExportArgs = 36;

struct ExportCall {
  std::uintptr_t result;
  std::uint32_t removed;  // argument bytes the callee took off the stack (i686 only)
};

#if defined(_WIN64)
constexpr bool kStdcall = false;

inline ExportCall CallExport(void* fn, const std::uintptr_t* a, int) {
  using A = std::uintptr_t;
  using Any = A (*)(A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A,
                    A, A, A, A);
  static_assert(kMaxExportArgs == 36, "the call below passes 36 arguments");
  A r = reinterpret_cast<Any>(fn)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                  a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24],
                                  a[25], a[26], a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35]);
  return {r, 0};
}
#else
constexpr bool kStdcall = true;

extern "C" std::uint32_t zdf_call_measure(void* fn, const std::uint32_t* args, int count, std::uint32_t* removed);

inline ExportCall CallExport(void* fn, const std::uintptr_t* args, int count) {
  static_assert(sizeof(std::uintptr_t) == sizeof(std::uint32_t), "i686 arguments are 32-bit");
  ExportCall made{0, 0};
  made.result = zdf_call_measure(fn, reinterpret_cast<const std::uint32_t*>(args), count, &made.removed);
  return made;
}
#endif
