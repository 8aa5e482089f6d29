// A whole receipt from the DLL over TCP through ser2net to a scripted pty
// printer (run_tcp_ser2net_test.sh runs both, restarts ser2net when this
// program asks, and checks every byte on the line).
//
//   tcp_ser2net_test PORT SYNC-DIR
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks.h"
#include "dll_loader.h"

namespace {
using zdf_win_test::Expect;

std::string IniPath() {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, sizeof dir);
  return std::string(dir) + "\\ZORBIKDF.INI";
}

// The private-profile functions read a file with a bare name from the
// Windows directory, so that is where it goes.
bool WriteIni(const char* port) {
  std::string text = std::string("[COM3]\r\nRemote=1\r\nRemComHost=127.0.0.1\r\nRemComTCPPort=") + port +
                     "\r\nRemRdTimeout=3000\r\n";
  FILE* f = std::fopen(IniPath().c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  return std::fclose(f) == 0;
}

bool WaitForFile(const std::string& path, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: tcp_ser2net_test PORT SYNC-DIR\n");
    return 2;
  }
  const std::string sync = argv[2];
  ZDF_BIND(DfConnect);
  ZDF_BIND(DfTrsHdr);
  ZDF_BIND(DfTrsLnSmp);
  ZDF_BIND(DfTrsLnExt);
  ZDF_BIND(DfTrsExitOkFull);
  ZDF_BIND(DfLastCmdOk);
  ZDF_BIND(DfDisconnect);
  Expect(WriteIni(argv[1]) ? 1 : 0, 1, "ZORBIKDF.INI written");

  Expect(DfConnect_(3), 1, "DfConnect(3) over TCP");
  Expect(DfTrsHdr_(3, 2, "LINE 1", "LINE 2", nullptr), 1, "DfTrsHdr");
  Expect(DfTrsLnSmp_(1, "BREAD", "2", 'A', 350, 700), 1, "DfTrsLnSmp");
  Expect(DfTrsLnExt_(1, 1, "BREAD", "2", 'A', 350, 700, 50), 1, "DfTrsLnExt");
  Expect(DfTrsExitOkFull_(1, 1, 0, 1, 0, "K1", "LINE 1", nullptr, nullptr, 1000, 700, 50), 1, "DfTrsExitOkFull");
  Expect(DfLastCmdOk_(), 1, "DfLastCmdOk after the receipt");

  // ser2net is restarted between two commands.
  FILE* ask = std::fopen((sync + "\\restart").c_str(), "wb");
  if (ask != nullptr) std::fclose(ask);
  Expect(WaitForFile(sync + "\\restarted", 15000) ? 1 : 0, 1, "ser2net restarted");

  Expect(DfTrsHdr_(3, 0, nullptr, nullptr, nullptr), 1, "DfTrsHdr over the reconnected link");
  Expect(DfLastCmdOk_(), 1, "DfLastCmdOk over the reconnected link");
  Expect(DfDisconnect_(), 1, "DfDisconnect");
  Expect(DfDisconnect_(), 1, "second DfDisconnect");
  DeleteFileA(IniPath().c_str());
  return zdf_win_test::Report();
}
