// The extended shift report of the Windows form over a real serial port
// (COM5, mapped by wine to a pseudo-terminal; run_shift_report_test.sh checks
// the bytes on the wire): amount lists the process cannot read are found out
// before they are touched, so the call returns 0 without writing or crashing.
#include <windows.h>

#include <cstdio>

#include "checks.h"
#include "dll_loader.h"

namespace {
using zdf_win_test::Expect;

int zeros1[8];
int zeros2[4];
int zeros3[4];

int SendReport(const int* list1, const int* list2, const int* list3) {
  ZDF_BIND(DfCshRepExt);
  const char* e = "";
  return DfCshRepExt_(0, 0, 0, e, e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, e, e, 0, 0, list1, list2, list3, 0,
                      0, 0, 0, 0, e, e, e);
}
}  // namespace

int main() {
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfDisconnect);
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  DWORD page = info.dwPageSize;
  char* base = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  DWORD old = 0;
  if (base == nullptr || !VirtualProtect(base + page, page, PAGE_NOACCESS, &old)) {
    std::printf("cannot set up a guard page (%lu)\n", GetLastError());
    return 1;
  }
  const int* guarded = reinterpret_cast<const int*>(base + page);
  const int* straddling = reinterpret_cast<const int*>(base + page - 8);

  Expect(DfConnect_(5), 1, "DfConnect(5)");
  Expect(SendReport(nullptr, zeros2, zeros3), 0, "null first list");
  Expect(SendReport(zeros1, guarded, zeros3), 0, "second list in a guard page");
  Expect(SendReport(zeros1, zeros2, straddling), 0, "third list running into a guard page");
  Expect(SendReport(zeros1, zeros2, zeros3), 1, "readable lists");
  Expect(DfDisconnect_(), 1, "DfDisconnect");
  return zdf_win_test::Report();
}
