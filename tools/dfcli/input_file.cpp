/*
 * Reads a whole input into a string, from standard input or from a file opened in binary mode so
 * that its bytes arrive unchanged, zero bytes included.
 */
#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

#include "input_error.h"

namespace dfcli {
namespace {

[[noreturn]] void Unreadable(const std::string& source, int error) {
  throw InputError(source + ": cannot be read: " + std::strerror(error));
}

}  // namespace

std::string ReadInput(const std::string& source) {
  if (source == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  std::FILE* file = std::fopen(source.c_str(), "rb");
  if (file == nullptr) Unreadable(source, errno);
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  // errno is saved before fclose, which may overwrite it; fread returns 0 both at the end and on
  // an error, and ferror tells them apart.
  int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  // A directory opens on POSIX and fails at the first read.
  if (error != 0) Unreadable(source, error);
  return text;
}

}  // namespace dfcli
