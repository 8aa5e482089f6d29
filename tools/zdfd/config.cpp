/*
 * Turns a TOML file into a Config or a list of mistakes. LoadConfig sets the defaults, parses the
 * file and hands the root table to Checker::Keys, which calls one handler per known key; the Read
 * functions do the same for nested tables and arrays. The handlers write into one local Config and
 * add to one shared list instead of stopping, so the checks that span several keys run after the
 * walk, over whatever was read. The caller's Config is written only when the list is empty.
 */
#include "config.h"

#include <boost/asio/ip/address.hpp>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <toml++/toml.h>

#include "build_features.h"
#include "config_path.h"
#include "pool_limits.h"
#include "service_limits.h"
#include "tls_context.h"
#include "zdf_journal.h"

namespace zdfd {
namespace {

// Borrows the list of mistakes, which must outlive it. On a wrong value the readers note the line
// and the key's name and leave *out as it was, so a default set beforehand survives and reading
// goes on.
class Checker {
 public:
  explicit Checker(std::vector<ConfigMistake>* mistakes) : mistakes_(mistakes) {}

  void Mistake(const toml::source_region& where, const std::string& message) {
    mistakes_->push_back({where.begin.line, message});
  }

  bool String(const toml::node& node, const std::string& name, std::string* out) {
    if (auto v = node.value<std::string>(); v && node.is_string()) {
      *out = *v;
      return true;
    }
    Mistake(node.source(), name + " must be a string");
    return false;
  }

  bool Number(const toml::node& node, const std::string& name, std::int64_t low, std::int64_t high,
              std::int64_t* out) {
    auto v = node.value<std::int64_t>();
    // value<std::int64_t>() also converts other types, such as a float with a whole value, so
    // is_integer is what refuses 5.0 where 5 is meant. Both bounds are included.
    if (!node.is_integer() || !v || *v < low || *v > high) {
      Mistake(node.source(), name + " must be a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high));
      return false;
    }
    *out = *v;
    return true;
  }

  template <typename T>
  void Unsigned(const toml::node& node, const std::string& name, std::int64_t low, std::int64_t high, T* out) {
    std::int64_t v = 0;
    // The cast loses nothing as long as low is not negative and high fits T; keep to that when
    // adding a limit.
    if (Number(node, name, low, high, &v)) *out = static_cast<T>(v);
  }

  bool Bool(const toml::node& node, const std::string& name, bool* out) {
    if (!node.is_boolean()) {
      Mistake(node.source(), name + " must be true or false");
      return false;
    }
    *out = *node.value<bool>();
    return true;
  }

  // Calls the handler of each key of table; a key without one is a mistake,
  // since a misspelt option silently ignored is a printer misconfigured.
  void Keys(const toml::table& table, const std::string& where,
            const std::map<std::string, std::function<void(const toml::node&)>>& handlers) {
    for (auto&& [key, node] : table) {
      auto handler = handlers.find(std::string(key.str()));
      if (handler == handlers.end()) {
        // where is the prefix of the table being read, so a stray key "que" under limits is named
        // "limits.que". The walk goes on to the remaining keys.
        Mistake(key.source(), "unknown key " + where + std::string(key.str()));
        continue;
      }
      handler->second(node);
    }
  }

 private:
  std::vector<ConfigMistake>* mistakes_;
};

// Splits at the last colon, so a bracketed IPv6 address keeps its own: "[::1]:8080" gives host
// "::1" and port 8080. On failure neither output is touched. Port 0 passes here, and a caller that
// cannot use it has to refuse it.
bool SplitHostPort(const std::string& text, std::string* host, unsigned* port) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string digits = text.substr(colon + 1);
  // At most five digits and nothing else, so std::stoul can neither throw nor overflow; 99999
  // still gets through and is stopped by the range check below.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned long value = std::stoul(digits);
  if (value > 65535) return false;
  *host = text.substr(0, colon);
  if (host->size() > 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  *port = static_cast<unsigned>(value);
  return true;
}

// The characters are compared one by one rather than with isalnum, so the locale plays no part.
// Capitals are refused, and pool names follow the same rule.
bool ValidPrinterId(const std::string& id) {
  if (id.empty() || id.size() > kMaxPrinterIdLength) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void ReadListen(Checker& check, const toml::node& node, Config* out) {
  std::string text;
  if (!check.String(node, "listen", &text)) return;
  std::string host;
  unsigned port = 0;
  boost::system::error_code error;
  if (!SplitHostPort(text, &host, &port)) {
    check.Mistake(node.source(), "listen must be ADDRESS:PORT, such as " + std::string(kDefaultListen));
    return;
  }
  // Only a numeric address is taken: no name is looked up, so "localhost:8080" is a mistake here.
  auto address = boost::asio::ip::make_address(host, error);
  if (error) {
    check.Mistake(node.source(), "listen: " + host + " is not an IP address");
    return;
  }
  out->listenHost = host;
  out->listenPort = port;
  // Kept for LoadConfig, which refuses an address beyond the loopback when no tokens file is set.
  // The three fields change together, so a refused listen leaves the defaults consistent.
  out->listenLoopback = address.is_loopback();
}

void ReadLimits(Checker& check, const toml::node& node, Limits* limits) {
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    check.Mistake(node.source(), "limits must be a table");
    return;
  }
  // A limit that is absent or wrong keeps the default LoadConfig put there. The byte limits have a
  // floor of 1024 and ceilings of 16 << 20 (16777216) for a body and 1 << 20 (1048576) for the
  // headers.
  check.Keys(*table, "limits.",
             {{"queue", [&](const toml::node& n) { check.Unsigned(n, "limits.queue", 1, 10000, &limits->queueLength); }},
              {"body_bytes",
               [&](const toml::node& n) { check.Unsigned(n, "limits.body_bytes", 1024, 16 << 20, &limits->bodyBytes); }},
              {"header_bytes",
               [&](const toml::node& n) {
                 check.Unsigned(n, "limits.header_bytes", 1024, 1 << 20, &limits->headerBytes);
               }},
              {"connections",
               [&](const toml::node& n) {
                 check.Unsigned(n, "limits.connections", 1, 100000, &limits->connections);
               }},
              {"idle_seconds",
               [&](const toml::node& n) { check.Unsigned(n, "limits.idle_seconds", 1, 3600, &limits->idleSeconds); }},
              {"status_seconds",
               [&](const toml::node& n) {
                 check.Unsigned(n, "limits.status_seconds", 1, 3600, &limits->statusSeconds);
               }},
              {"lease_seconds", [&](const toml::node& n) {
                 check.Unsigned(n, "limits.lease_seconds", 1, 3600, &limits->leaseSeconds);
               }}});
}

// A pool's queue lives in PostgreSQL, beside the journal that every member
// prints through.
void ReadPool(Checker& check, const toml::node& node, const std::string& where, std::string* pool) {
  if (!check.String(node, where + "pool", pool)) return;
  // The name is checked before the build, so a malformed name is reported as such even where pools
  // are not built, and one key never gives both mistakes.
  if (!ValidPrinterId(*pool)) {
    check.Mistake(node.source(), where + "pool must be 1 to " + std::to_string(kMaxPrinterIdLength) +
                                     " of a-z, 0-9, '-' and '_'");
  } else if (!kPoolsBuilt) {
    check.Mistake(node.source(), NotBuilt(where + "pool " + *pool, Feature::kPools));
  }
}

// Reads one [[printer]] table; index counts from 0 and serves only to name the table in messages,
// as in "printer[0].id". ids is shared by all the tables of the file, which is how a repeated id
// is noticed.
void ReadPrinter(Checker& check, const toml::table& table, std::size_t index, Config* out,
                 std::set<std::string>* ids) {
  PrinterConfig printer;
  std::string where = "printer[" + std::to_string(index) + "].";
  std::string tcp;
  bool hasId = false, hasSerial = false, hasTcp = false;
  check.Keys(table, where,
             {{"id",
               [&](const toml::node& n) {
                 if (!check.String(n, where + "id", &printer.id)) return;
                 // Set as soon as the value is a string, so a malformed id is reported once and
                 // not called missing too.
                 hasId = true;
                 if (!ValidPrinterId(printer.id)) {
                   check.Mistake(n.source(), where + "id must be 1 to " + std::to_string(kMaxPrinterIdLength) +
                                                 " of a-z, 0-9, '-' and '_'");
                 } else if (!ids->insert(printer.id).second) {
                   check.Mistake(n.source(), "a second printer with the id " + printer.id);
                 }
               }},
              {"serial",
               [&](const toml::node& n) {
                 hasSerial = check.String(n, where + "serial", &printer.serial);
                 if (hasSerial && printer.serial.empty()) check.Mistake(n.source(), where + "serial is empty");
               }},
              {"tcp",
               [&](const toml::node& n) {
                 if (!check.String(n, where + "tcp", &tcp)) return;
                 hasTcp = true;
                 // A printer's host may be a name, unlike the listen address, but its port cannot
                 // be 0. The text goes into host and port, and serial stays empty for such a
                 // printer.
                 if (!SplitHostPort(tcp, &printer.host, &printer.port) || printer.port == 0)
                   check.Mistake(n.source(), where + "tcp must be HOST:PORT");
               }},
              {"read_timeout_ms",
               [&](const toml::node& n) {
                 check.Unsigned(n, where + "read_timeout_ms", 0, 600000, &printer.readTimeoutMs);
               }},
              {"write_timeout_ms",
               [&](const toml::node& n) {
                 check.Unsigned(n, where + "write_timeout_ms", 0, 600000, &printer.writeTimeoutMs);
               }},
              {"codepage",
               [&](const toml::node& n) {
                 std::string name;
                 if (!check.String(n, where + "codepage", &name)) return;
                 if (name == "windows-1250") {
                   printer.codepage = ZDF_CODEPAGE_WINDOWS_1250;
                 } else if (name == "mazovia") {
                   printer.codepage = ZDF_CODEPAGE_MAZOVIA;
                 } else {
                   check.Mistake(n.source(), where + "codepage must be \"windows-1250\" or \"mazovia\"");
                 }
               }},
              {"verdicts", [&](const toml::node& n) { check.Bool(n, where + "verdicts", &printer.verdicts); }},
              {"pool", [&](const toml::node& n) { ReadPool(check, n, where, &printer.pool); }}});
  if (!hasId) check.Mistake(table.source(), where + "id is missing");
  // Equal flags mean both keys or neither. The message drops the final dot of where, so
  // "printer[0]." is shown as "printer[0]".
  if (hasSerial == hasTcp)
    check.Mistake(table.source(), where.substr(0, where.size() - 1) + " needs exactly one of serial and tcp");
  // Added even when it has mistakes, so that CheckPools can still compare its names; LoadConfig
  // then discards the whole Config.
  out->printers.push_back(printer);
}

void ReadPrinters(Checker& check, const toml::node& node, Config* out) {
  const toml::array* array = node.as_array();
  // The test for tables also makes the dereference of as_table() in the loop below valid, since
  // each element is then known to be one.
  if (array == nullptr || !array->is_array_of_tables()) {
    check.Mistake(node.source(), "printer must be tables: [[printer]]");
    return;
  }
  std::set<std::string> ids;
  std::size_t index = 0;
  for (const toml::node& element : *array) ReadPrinter(check, *element.as_table(), index++, out, &ids);
}

void ReadOrigins(Checker& check, const toml::node& node, Config* out) {
  const toml::array* array = node.as_array();
  if (array == nullptr) {
    check.Mistake(node.source(), "origins must be an array of strings");
    return;
  }
  for (const toml::node& element : *array) {
    std::string origin;
    if (!check.String(element, "origins[]", &origin)) continue;
    // rfind with position 0 looks at the start of the text only, so this is a prefix test. A wrong
    // origin is skipped and the next ones are still read.
    if (origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0) {
      check.Mistake(element.source(), "origin " + origin + " must start with http:// or https://");
      continue;
    }
    out->origins.push_back(origin);
  }
}

// A pair that cannot serve is found here rather than at the first client,
// so that --check-config names it.
void CheckTls(const std::string& path, unsigned certificateLine, unsigned keyLine, Config* config,
              std::vector<ConfigMistake>* mistakes) {
  // A line of 0 stands for a key that was not given as a string; lines in the file count from 1.
  // With neither key there is nothing to check.
  if (certificateLine == 0 && keyLine == 0) return;
  if (!kTlsBuilt) {
    if (certificateLine != 0) mistakes->push_back({certificateLine, NotBuilt("tls_certificate", Feature::kTls)});
    if (keyLine != 0) mistakes->push_back({keyLine, NotBuilt("tls_key", Feature::kTls)});
    return;
  }
  if (certificateLine == 0 || keyLine == 0) {
    // Exactly one of the two is 0 here, so the sum is the line of the key that is present: 12 + 0
    // gives 12.
    mistakes->push_back({certificateLine + keyLine, "tls_certificate and tls_key go together: set both or neither"});
    return;
  }
  // The paths are resolved before the pair is loaded, so the files tried are the ones named beside
  // the configuration, and the resolved paths stay in config for the caller.
  config->tlsCertificate = BesideConfig(path, config->tlsCertificate);
  config->tlsKey = BesideConfig(path, config->tlsKey);
  TlsProblem problem;
  // The context is built only as a test and dropped at once. The fault decides whether the
  // certificate's line or the key's is named.
  if (MakeTlsContext(config->tlsCertificate, config->tlsKey, &problem) == nullptr)
    mistakes->push_back({problem.fault == TlsFault::kCertificate ? certificateLine : keyLine, problem.message});
}

// Pools and printers share the names a token's printers list gives, and a
// pool needs a journal that its other instances reach.
void CheckPools(const toml::table& root, const Config& config, std::vector<ConfigMistake>* mistakes) {
  // Without pools each pool key is refused already; what a pool would need
  // besides is beside the point.
  if (!kPoolsBuilt) return;
  std::set<std::string> pools;
  for (const PrinterConfig& printer : config.printers) {
    // Several printers may serve one pool, so each name is looked at once, at its first printer,
    // and a clash is reported a single time.
    if (printer.pool.empty() || !pools.insert(printer.pool).second) continue;
    if (config.Printer(printer.pool) != nullptr)
      mistakes->push_back({0, "pool " + printer.pool + " has the name of a printer: give it a name of its own"});
  }
  if (!pools.empty() && !config.journal.empty() && zdf_journal_location_is_file(config.journal.c_str()))
    mistakes->push_back({root["journal"].node() ? root["journal"].node()->source().begin.line : 0,
                         "journal must be a PostgreSQL location when a printer is in a pool: the pool's queue and "
                         "its receipts' journal are shared by every instance of the pool"});
}

}  // namespace

// Returns a pointer into printers, valid until that vector changes, or nullptr when no id matches.
// CheckPools relies on the nullptr to tell that a pool's name is free.
const PrinterConfig* Config::Printer(const std::string& id) const {
  for (const PrinterConfig& p : printers) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

bool LoadConfig(const std::string& path, Config* out, std::vector<ConfigMistake>* mistakes) {
  // Everything is read into a local, so *out stays untouched on every return of false.
  Config config;
  config.listenPort = kDefaultPort;
  // Filled by position: the order must follow the fields of Limits, since two swapped values of
  // the same type would still compile.
  config.limits = {kDefaultQueueLength, kDefaultBodyBytes,     kDefaultHeaderBytes, kDefaultConnections,
                   kDefaultIdleSeconds, kDefaultStatusSeconds, kDefaultLeaseSeconds};
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& error) {
    // After a syntax error there is no table to check, so this mistake is the only one added.
    mistakes->push_back({error.source().begin.line, std::string(error.description())});
    return false;
  }
  Checker check(mistakes);
  bool hasJournal = false, hasPrinters = false;
  unsigned certificateLine = 0, keyLine = 0;
  // The handlers run in key order, not in the order of the file, so none may count on another
  // having run. A rule that needs two keys belongs after this call.
  check.Keys(root, "",
             {{"listen", [&](const toml::node& n) { ReadListen(check, n, &config); }},
              {"journal",
               [&](const toml::node& n) {
                 hasJournal = check.String(n, "journal", &config.journal) && !config.journal.empty();
                 if (!hasJournal) check.Mistake(n.source(), "journal must name the journal's file");
               }},
              {"tokens", [&](const toml::node& n) { check.String(n, "tokens", &config.tokens); }},
              {"tls_certificate",
               [&](const toml::node& n) {
                 if (check.String(n, "tls_certificate", &config.tlsCertificate)) certificateLine = n.source().begin.line;
               }},
              {"tls_key",
               [&](const toml::node& n) {
                 if (check.String(n, "tls_key", &config.tlsKey)) keyLine = n.source().begin.line;
               }},
              {"origins", [&](const toml::node& n) { ReadOrigins(check, n, &config); }},
              {"limits", [&](const toml::node& n) { ReadLimits(check, n, &config.limits); }},
              {"printer", [&](const toml::node& n) {
                 // Set before the tables are read, so a faulty printer is not also reported as no
                 // printer at all.
                 hasPrinters = true;
                 ReadPrinters(check, n, &config);
               }}});
  if (!hasJournal) mistakes->push_back({0, "journal is missing: the file that keeps every receipt"});
  if (!hasPrinters) mistakes->push_back({0, "no printer: add a [[printer]] table"});
  CheckPools(root, config, mistakes);
  if (!config.listenLoopback && config.tokens.empty())
    mistakes->push_back({root["listen"].node() ? root["listen"].node()->source().begin.line : 0,
                         "listen is not a loopback address and no tokens file is set: anyone could print"});
  CheckTls(path, certificateLine, keyLine, &config, mistakes);
  // toml++ walks a table in the order of its keys; the reader wants the
  // file's order, with the mistakes of the file as a whole last.
  std::stable_sort(mistakes->begin(), mistakes->end(), [](const ConfigMistake& a, const ConfigMistake& b) {
    return (a.line == 0 ? UINT_MAX : a.line) < (b.line == 0 ? UINT_MAX : b.line);
  });
  // The list has to be empty when the caller passes it in: an entry left from before would make a
  // good file fail.
  if (!mistakes->empty()) return false;
  // Only a journal that is a file gets the configuration's folder; a PostgreSQL location has to
  // stay as written. An empty tokens path stays empty, which still means no tokens.
  if (zdf_journal_location_is_file(config.journal.c_str())) config.journal = BesideConfig(path, config.journal);
  config.tokens = BesideConfig(path, config.tokens);
  *out = config;
  return true;
}

}  // namespace zdfd
