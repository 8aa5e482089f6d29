// The Windows form as an application sees it: ZORBIKDF.dll loaded by name,
// each export found by name and by ordinal at the same address, each (on
// i686, where they are __stdcall) removing exactly its argument bytes from
// the stack, and each failing truthfully while no link is open.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "export_call.h"

namespace {

int passed = 0;
int failed = 0;

void Check(bool ok, const char* what, const char* name) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s: %s\n", name, what);
  }
}

// Scratch the text exports may work on: zero-filled, so every text starts empty.
char scratch[4][512];

[[maybe_unused]] std::uintptr_t Ptr(int i) { return reinterpret_cast<std::uintptr_t>(scratch[i]); }

// The text helpers return the caller's pointer: every bit of it counts.
constexpr std::uintptr_t kPointer = ~std::uintptr_t{0};

struct Call {
  const char* name;
  int argc;
  std::uintptr_t args[kMaxExportArgs];
  std::uintptr_t expected;  // the result with no link open
  std::uintptr_t mask;      // bits of the result that carry meaning
};

// One call per export, with arguments that are safe without a link.  Port
// numbers 0 are used so that no port is ever opened.
const Call* Calls() {
  static Call calls[] = {
      // Link and control bytes
      {"DfBel", 0, {}, 0, 0xFFFFFFFF},
      {"DfCAN", 0, {}, 0, 0xFFFFFFFF},
      {"DfConnect", 1, {0}, 0, 0xFFFFFFFF},
      {"DfDisconnect", 0, {}, 1, 0xFFFFFFFF},
      {"DfDLE", 0, {}, 0xFF, 0xFF},
      {"DfENQ", 0, {}, 0xFF, 0xFF},
      {"DfErNRq", 0, {}, 0xFF, 0xFF},
      {"DfFStRq", 1, {Ptr(0)}, 0xFFFFFFFF, 0xFFFFFFFF},
      {"DfLastCmdOk", 0, {}, 0, 0xFFFFFFFF},
      // Serial buffer and time-out control
      {"DfClearInBuff", 0, {}, 0, 0xFFFFFFFF},
      {"DfClearOutBuff", 0, {}, 0, 0xFFFFFFFF},
      {"DfSetRTimeouts", 2, {1000, 0}, 0, 0xFFFFFFFF},
      // Error descriptions
      {"DfErrorDescription", 3, {0, Ptr(1), Ptr(2)}, 1, 0xFFFFFFFF},
      // Polish text helpers
      {"DfFillStr", 5, {Ptr(3), 8, 0, '.', '#'}, Ptr(3), kPointer},
      {"DfMaz2Win", 1, {Ptr(3)}, Ptr(3), kPointer},
      {"DfWin2Maz", 1, {Ptr(3)}, Ptr(3), kPointer},
      // Receipts
      {"DfTrsHdr", 5, {1, 3, Ptr(0), Ptr(1), Ptr(2)}, 0, 0xFFFFFFFF},
      {"DfTrsLnExt", 8, {1, 1, Ptr(0), Ptr(1), 'A', 350, 700, 50}, 0, 0xFFFFFFFF},
      {"DfTrsLnSmp", 6, {1, Ptr(0), Ptr(1), 'A', 350, 700}, 0, 0xFFFFFFFF},
      // Receipt closings
      {"DfTrsExitCancel", 0, {}, 0, 0xFFFFFFFF},
      {"DfTrsExitOkExt", 9, {1, 3, 0, Ptr(0), Ptr(1), Ptr(2), Ptr(3), 1000, 700}, 0, 0xFFFFFFFF},
      {"DfTrsExitOkFull", 12, {1, 3, 0, 1, 0, Ptr(0), Ptr(1), Ptr(2), Ptr(3), 1000, 700, 50}, 0, 0xFFFFFFFF},
      {"DfTrsExitOkStd", 4, {1, Ptr(0), 1000, 700}, 0, 0xFFFFFFFF},
      // Extended transaction end
      {"DfTrsXEnd", 29, {5, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, Ptr(0), Ptr(1), Ptr(2), Ptr(3), Ptr(0), Ptr(1), Ptr(2),
                         Ptr(3), Ptr(0), 1000, 1000, 1, 2, 3, 4, 5, 6, 7},
       0, 0xFFFFFFFF},
      // Card payment slips
      {"DfStoCard", 13, {1, 2, Ptr(0), Ptr(1), Ptr(2), Ptr(3), Ptr(0), Ptr(1), Ptr(2), Ptr(3), Ptr(0), Ptr(1), 100},
       0, 0xFFFFFFFF},
      {"DfTrsCard", 13, {1, 2, Ptr(0), Ptr(1), Ptr(2), Ptr(3), Ptr(0), Ptr(1), Ptr(2), Ptr(3), Ptr(0), Ptr(1), 100},
       0, 0xFFFFFFFF},
      // Reports
      {"DfCshRep", 3, {0, Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfDayRepExt", 3, {4, 7, 15}, 0, 0xFFFFFFFF},
      {"DfDayRepStd", 0, {}, 0, 0xFFFFFFFF},
      {"DfDBRepEnd", 0, {}, 0, 0xFFFFFFFF},
      {"DfDBRepStart", 0, {}, 0, 0xFFFFFFFF},
      {"DfDBRepTest", 2, {Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfFskRep", 7, {4, 1, 1, 4, 12, 31, 1}, 0, 0xFFFFFFFF},
      // Extended shift report
      // Counts 0, so no line is read; every text and list is zeroed scratch.
      {"DfCshRepExt",
       36,
       {0, 0, 0, Ptr(0), Ptr(0),                          // counts, shift, cashier
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // sixteen lines, none read
        Ptr(0), Ptr(0), 0, 0,                             // two texts, two amounts
        Ptr(1), Ptr(2), Ptr(3),                           // the three lists
        0, 0, 0, 0, 0, Ptr(0), Ptr(0), Ptr(0)},           // five amounts, three texts
       0,
       0xFFFFFFFF},
      // Cashier and cash
      {"DfCshSts", 1, {0}, 0, 0xFFFFFFFF},
      {"DfDecCsh", 2, {1, 5000}, 0, 0xFFFFFFFF},
      {"DfIncCsh", 2, {1, 12345}, 0, 0xFFFFFFFF},
      {"DfLogin", 3, {1, Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfLogout", 3, {0, Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfOpak", 2, {3, Ptr(0)}, 0, 0xFFFFFFFF},
      {"DfStoCsh", 1, {150}, 0, 0xFFFFFFFF},
      // Device settings and display
      {"DfClearDSP", 0, {}, 0, 0xFFFFFFFF},
      {"DfDSP", 2, {2, Ptr(0)}, 0, 0xFFFFFFFF},
      {"DfDSPDep", 1, {1234}, 0, 0xFFFFFFFF},
      {"DfFeed", 1, {1}, 0, 0xFFFFFFFF},
      {"DfSendMDOff", 0, {}, 0, 0xFFFFFFFF},
      {"DfSendMDOn", 0, {}, 0, 0xFFFFFFFF},
      {"DfSErMStd", 1, {2}, 0, 0xFFFFFFFF},
      {"DfSetCk", 6, {2004, 7, 15, 9, 5, 0}, 0, 0xFFFFFFFF},
      {"DfSetHdr", 2, {0, Ptr(0)}, 0, 0xFFFFFFFF},
      {"DfSetPTU", 2, {0, Ptr(0)}, 0, 0xFFFFFFFF},
      // Status and identity queries
      {"DfFStRqDecode", 14,
       {Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(1), Ptr(2), Ptr(2), Ptr(3), Ptr(3)},
       0, 0xFFFFFFFF},
      {"DfIdRq", 2, {Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfSendCk", 6, {Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0), Ptr(0)}, 0, 0xFFFFFFFF},
      {"DfSErMExt", 3, {Ptr(0), Ptr(1), Ptr(1)}, 0, 0xFFFFFFFF},
      {"DfSErSts", 3, {Ptr(0), Ptr(1), Ptr(1)}, 0, 0xFFFFFFFF},
      // Service settings
      {"_DfDSvSetCk@24", 6, {2004, 7, 15, 9, 5, 0}, 0, 0xFFFFFFFF},
      {"_DfDSvSetNIP@8", 2, {0, Ptr(0)}, 0, 0xFFFFFFFF},
      {"_DfDSvSetNU@16", 4, {0, Ptr(0), Ptr(0), Ptr(0)}, 0, 0xFFFFFFFF},
      {"_DfDSvSetPTU@12", 3, {0, Ptr(0), Ptr(1)}, 0, 0xFFFFFFFF},
      {nullptr, 0, {}, 0, 0},
  };
  return calls;
}

const Call* FindCall(const char* name) {
  for (const Call* c = Calls(); c->name != nullptr; ++c) {
    if (std::strcmp(c->name, name) == 0) return c;
  }
  return nullptr;
}

// The texts through the Windows form's own C runtime, on a freshly loaded
// library (nothing recorded yet).
void CheckTextExports(HMODULE dll) {
  using Describe = int(__stdcall*)(int, char*, char*);
  using Convert = char*(__stdcall*)(char*);
  using Fill = char*(__stdcall*)(char*, int, int, int, int);
  auto describe = reinterpret_cast<Describe>(GetProcAddress(dll, "DfErrorDescription"));
  auto win2maz = reinterpret_cast<Convert>(GetProcAddress(dll, "DfWin2Maz"));
  auto maz2win = reinterpret_cast<Convert>(GetProcAddress(dll, "DfMaz2Win"));
  auto fill = reinterpret_cast<Fill>(GetProcAddress(dll, "DfFillStr"));
  if (describe == nullptr || win2maz == nullptr || maz2win == nullptr || fill == nullptr) {
    Check(false, "text exports found", "ZORBIKDF.dll");
    return;
  }
  static const char kNumber20[] =
      "B\xB3\xB9" "d warto\x9C" "ci BRUTTO albo RABAT lub b\xB3\xB9" "d niespe\xB3nienia warunku: ilo\x9C\xE6 x cena = "
      "warto\x9C\xE6, albo uwzgl\xEA" "dnienie rabatu prowadzi do ujemnego wyniku";
  char description[160];
  char second[300];
  std::memset(description, 'Z', sizeof description);
  std::memset(second, 'Z', sizeof second);
  Check(describe(0x114, description, second) == 1, "returns 1", "DfErrorDescription");
  Check(std::memcmp(description, kNumber20, sizeof kNumber20) == 0, "text of number 20, byte for byte",
        "DfErrorDescription");
  Check(description[142] == 'Z', "writes 142 bytes for number 20", "DfErrorDescription");
  Check(second[0] == '\0' && second[1] == 'Z', "empty second text before any failure", "DfErrorDescription");

  char text[8] = "\xB9\xEA\xB3";
  Check(win2maz(text) == text && std::memcmp(text, "\x86\x91\x92", 4) == 0, "B9 EA B3 becomes 86 91 92", "DfWin2Maz");
  Check(maz2win(text) == text && std::memcmp(text, "\xB9\xEA\xB3", 4) == 0, "86 91 92 comes back", "DfMaz2Win");
  char field[16] = "abc";
  Check(fill(field, 8, 2, '.', '#') == field && std::strcmp(field, "...abc.#") == 0, "centres abc in 8", "DfFillStr");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: win_exports_test expected_exports.txt\n");
    return 2;
  }
  HMODULE dll = LoadLibraryA("ZORBIKDF.dll");
  if (dll == nullptr) {
    std::printf("cannot load ZORBIKDF.dll (%lu)\n", GetLastError());
    return 1;
  }
  CheckTextExports(dll);
  FILE* table = std::fopen(argv[1], "r");
  if (table == nullptr) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }
  char line[256];
  int listed = 0;
  while (std::fgets(line, sizeof line, table) != nullptr) {
    unsigned ordinal = 0;
    unsigned argBytes = 0;
    char name[64];
    if (line[0] == '#' || std::sscanf(line, "%u %63s %u", &ordinal, name, &argBytes) != 3) continue;
    ++listed;
    FARPROC byName = GetProcAddress(dll, name);
    FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(ordinal));
    Check(byName != nullptr, "found by name", name);
    Check(byName == byOrdinal, "same address by ordinal", name);
    // The service functions are found only under their decorated names.
    if (name[0] == '_') {
      std::string plain(name + 1);
      plain = plain.substr(0, plain.find('@'));
      Check(GetProcAddress(dll, plain.c_str()) == nullptr, "no undecorated alias", name);
    }
    const Call* call = FindCall(name);
    Check(call != nullptr, "has a call in this test", name);
    if (call == nullptr || byName == nullptr) continue;
    Check(static_cast<unsigned>(call->argc) * 4 == argBytes, "test passes the listed argument count", name);
    ExportCall made = CallExport(reinterpret_cast<void*>(byName), call->args, call->argc);
    if (kStdcall) Check(made.removed == argBytes, "removes exactly its argument bytes", name);
    std::uintptr_t result = made.result;
    if ((result & call->mask) != call->expected) {
      std::printf("  %s returned 0x%llX, expected 0x%llX\n", name, static_cast<unsigned long long>(result),
                  static_cast<unsigned long long>(call->expected));
    }
    Check((result & call->mask) == call->expected, "result without a link", name);
  }
  std::fclose(table);
  Check(listed > 0, "table lists exports", argv[1]);
  Check(GetProcAddress(dll, MAKEINTRESOURCEA(1)) == nullptr, "nothing at ordinal 1", "ZORBIKDF.dll");
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
