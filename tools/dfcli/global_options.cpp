/*
 * Binds the command line's global options to the fields of one GlobalOptions, then puts into
 * effect what parsing alone cannot. Parsing fills the fields and turns target values into Target
 * objects; a value that fails is stored as text rather than thrown. ApplyGlobalOptions must
 * therefore run after parsing and before the targets are used, because it raises that stored error
 * and sets the variable naming the INI file.
 */
#include "global_options.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "environment.h"
#include "input_error.h"

namespace dfcli {
namespace {

// Adds the target that make builds from the option's value, in command-line
// order; a bad value is kept for the message.
template <typename Make>
void AddTargetOption(CLI::App& app, const char* name, const char* type, const char* help, GlobalOptions* options,
                     Make make) {
  // Each occurrence takes exactly one value, so in "--port 1 journal" the word journal is left to
  // be read as the command; TakeAll keeps the values of repeated options.
  app.add_option(name)
      ->description(help)
      ->type_name(type)
      ->each([options, make](const std::string& value) {
        try {
          options->targets.push_back(make(value));
        } catch (const InputError& e) {
          // Caught here so that the exception does not pass through CLI11's parser; the first
          // message wins, and later bad values do not replace it.
          if (options->targetError.empty()) options->targetError = e.what();
        }
      })
      ->type_size(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

// CLI11 keeps references to these fields, so *options has to stay alive and in place until parsing
// is done.
void AddGlobalOptions(CLI::App& app, GlobalOptions* options) {
  const char* kWhere = "Where the printers are (each may be given several times, for several printers)";
  AddTargetOption(app, "--port", "N", "COM number N as ZORBIKDF.INI configures it", options, IniPortTarget);
  AddTargetOption(app, "--device", "PATH", "a serial device, such as /dev/ttyUSB0", options, DeviceTarget);
  AddTargetOption(app, "--tcp", "HOST:PORT", "HOST:PORT of a raw-TCP serial-port server", options, TcpTarget);
  for (const char* name : {"--port", "--device", "--tcp"}) app.get_option(name)->group(kWhere);
  app.add_option("--ini", options->ini, "the ZORBIKDF.INI file to read for --port (sets ZORBIKDF_INI)")
      ->type_name("FILE")
      ->group(kWhere);
  const char* kLink = "The link";
  app.add_option("--read-timeout", options->run.link.readTimeoutMs,
                 "ms to wait for each reply byte (--device, --tcp; 0: the library's default)")
      ->type_name("MS")
      ->group(kLink);
  app.add_option("--write-timeout", options->run.link.writeTimeoutMs,
                 "ms a write, or a TCP connect, may take (--device, --tcp; 0: the library's default)")
      ->type_name("MS")
      ->group(kLink);
  app.add_option("--deadline", options->run.link.deadlineMs,
                 "ms a query may take for its whole reply (0: the library's default)")
      ->type_name("MS")
      ->group(kLink);
  app.add_option("--journal", options->journal,
                 "the receipt journal (an SQLite file, made when absent, or a PostgreSQL URI or connection string) "
                 "for receipt --key and the journal commands")
      ->type_name("LOCATION")
      ->group("The receipt journal");
  const char* kOutput = "Output";
  app.add_flag("--json", options->json, "one JSON document on standard output, errors included")->group(kOutput);
  app.add_flag("--trace", options->run.trace, "the frame trace on standard error")->group(kOutput);
}

void ApplyGlobalOptions(const GlobalOptions& options) {
  if (!options.targetError.empty()) throw InputError(options.targetError);
  if (options.ini.empty()) return;
  // Opened only to prove it can be read, so that a wrong path is reported as bad input with the
  // system's reason, before the environment changes.
  if (std::FILE* file = std::fopen(options.ini.c_str(), "rb")) {
    std::fclose(file);
  } else {
    throw InputError("--ini: " + options.ini + ": cannot be read: " + std::strerror(errno));
  }
  SetEnvironment("ZORBIKDF_INI", options.ini.c_str());
}

}  // namespace dfcli
