// The service's configuration (zdfd.toml), read and checked in one pass that
// reports every mistake with its line, so that --check-config tells an
// operator all there is to fix at once.
#ifndef ZDFD_CONFIG_H
#define ZDFD_CONFIG_H

#include <cstddef>
#include <string>
#include <vector>

#include "zdf.h"

namespace zdfd {

struct PrinterConfig {
  std::string id;
  std::string serial;  // a device path, or empty for a TCP link
  std::string host;    // a TCP link's host, with port
  unsigned port = 0;
  unsigned readTimeoutMs = 0;
  unsigned writeTimeoutMs = 0;
  zdf_codepage codepage = ZDF_CODEPAGE_WINDOWS_1250;
  bool verdicts = true;  // every command followed by the printer's verdict
  std::string pool;      // the pool it serves besides its own receipts, "" for none
};

struct Limits {
  std::size_t queueLength;
  std::size_t bodyBytes;
  std::size_t headerBytes;
  std::size_t connections;
  unsigned idleSeconds;
  unsigned statusSeconds;
  unsigned leaseSeconds;  // a pool's receipt stays its member's this long without a renewal
};

struct Config {
  std::string listenHost = "127.0.0.1";
  unsigned listenPort = 0;
  bool listenLoopback = true;
  std::string journal;
  std::string tokens;  // empty: no tokens, loopback only
  std::vector<std::string> origins;
  // Both set: the service speaks HTTPS only.
  std::string tlsCertificate;
  std::string tlsKey;
  Limits limits;
  std::vector<PrinterConfig> printers;

  const PrinterConfig* Printer(const std::string& id) const;
};

struct ConfigMistake {
  unsigned line;  // 0: the file as a whole
  std::string message;
};

// Reads the file at path.  Returns false with every mistake found (in the
// order of the file) when it cannot be used.  Relative paths in it are taken
// from the file's directory.
bool LoadConfig(const std::string& path, Config* out, std::vector<ConfigMistake>* mistakes);

}  // namespace zdfd

#endif
