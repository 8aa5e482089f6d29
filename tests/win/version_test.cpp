// What Windows shows of each shipped binary: its version resource, read as
// Explorer reads it, carries the project's version and names the file.
//   win_version_test VERSION FILE...
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"

namespace {

using zdf_win_test::Expect;
using zdf_win_test::ExpectText;

// Looks the name up in the 040904B0 block, which is US English with Unicode text. VerQueryValueA
// points text into info itself, so the string is copied before it is returned. A name that is not
// there comes back as "", which CheckFile then sees as a mismatch or as an empty field.
std::string Value(const std::vector<char>& info, const char* name) {
  char* text = nullptr;
  UINT length = 0;
  std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr)
    return "";
  return std::string(text);
}

// file is both the path that is opened and the text OriginalFilename must equal, so a directory in
// front of the name counts in that comparison too.
void CheckFile(const char* file, const std::string& version, unsigned major, unsigned minor, unsigned patch) {
  std::string what = std::string(file) + ": ";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(file, &ignored);
  Expect(size > 0, 1, (what + "has a version resource").c_str());
  // With no size there is no buffer to fill, and every later check would only repeat this failure.
  if (size == 0) return;
  std::vector<char> info(size);
  Expect(GetFileVersionInfoA(file, 0, size, info.data()) != 0, 1, (what + "version resource read").c_str());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  Expect(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr, 1,
         (what + "fixed version").c_str());
  if (fixed != nullptr) {
    // Each 32-bit half packs two 16-bit numbers, the first in the high word: 1.2.3 must give
    // 0x00010002 here and 0x00030000 in the low half, so the fourth number has to be 0.
    Expect(static_cast<long>(fixed->dwFileVersionMS), static_cast<long>((major << 16) | minor),
           (what + "file version major.minor").c_str());
    Expect(static_cast<long>(fixed->dwFileVersionLS), static_cast<long>(patch << 16), (what + "file version patch").c_str());
    Expect(static_cast<long>(fixed->dwProductVersionMS), static_cast<long>((major << 16) | minor),
           (what + "product version").c_str());
  }
  ExpectText(Value(info, "FileVersion").c_str(), version.c_str(), (what + "FileVersion").c_str());
  ExpectText(Value(info, "ProductVersion").c_str(), version.c_str(), (what + "ProductVersion").c_str());
  ExpectText(Value(info, "OriginalFilename").c_str(), file, (what + "OriginalFilename").c_str());
  Expect(!Value(info, "CompanyName").empty(), 1, (what + "CompanyName").c_str());
  Expect(!Value(info, "FileDescription").empty(), 1, (what + "FileDescription").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: win_version_test VERSION FILE...\n");
    return 2;
  }
  std::string version = argv[1];
  unsigned major = 0, minor = 0, patch = 0;
  // sscanf returns how many numbers it stored. Text after the third, as in 1.2.3-rc1, still passes
  // here but stays in version, so the FileVersion and ProductVersion strings must carry it.
  Expect(std::sscanf(argv[1], "%u.%u.%u", &major, &minor, &patch), 3, "VERSION is major.minor.patch");
  for (int i = 2; i < argc; ++i) CheckFile(argv[i], version, major, minor, patch);
  return zdf_win_test::Report();
}
