// Windows has no mode bits: the file's access list is made to hold one entry,
// its user's, with nothing inherited from the folder, so that no other
// account (administrators aside, who may take any file) can read it.
#include <windows.h>
#include <aclapi.h>

#include <memory>
#include <string>
#include <vector>

#include "file_mode.h"

namespace zdfd {
namespace {

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

bool Fail(const std::string& path, const std::string& what, std::string* error) {
  *error = path + ": " + what + ": " + SystemMessage(GetLastError());
  return false;
}

// The user this process runs as, from its token.
bool CurrentUser(std::vector<unsigned char>* user) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  user->resize(size);
  bool got = size > 0 && GetTokenInformation(token, TokenUser, user->data(), size, &size);
  CloseHandle(token);
  return got;
}

bool OwnerOnly(HANDLE file) {
  std::vector<unsigned char> user;
  if (!CurrentUser(&user)) return false;
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
  std::vector<unsigned char> list(size);
  PACL acl = reinterpret_cast<PACL>(list.data());
  if (!InitializeAcl(acl, size, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid))
    return false;
  DWORD result = SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, acl, nullptr);
  SetLastError(result);
  return result == ERROR_SUCCESS;
}

}  // namespace

bool AppendPrivate(const std::string& path, const std::string& text, std::string* error) {
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA | READ_CONTROL | WRITE_DAC, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(path, "cannot be opened", error);
  std::unique_ptr<void, decltype(&CloseHandle)> closing(file, &CloseHandle);
  // A file made by hand, open to others, is narrowed too: it holds what
  // lets anyone print.  A drive without access lists (FAT) cannot keep it.
  if (!OwnerOnly(file)) return Fail(path, "cannot be made readable by its owner only", error);
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    if (!WriteFile(file, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
        written == 0)
      return Fail(path, "cannot be written", error);
    done += written;
  }
  if (!FlushFileBuffers(file)) return Fail(path, "cannot be written", error);
  closing.release();
  if (!CloseHandle(file)) return Fail(path, "cannot be written", error);
  return true;
}

}  // namespace zdfd
