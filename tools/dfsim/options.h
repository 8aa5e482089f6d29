// The command line of dfsim.
#ifndef DFSIM_OPTIONS_H
#define DFSIM_OPTIONS_H

#include <string>

#include "codepage.h"
#include "faults.h"
#include "printer.h"

namespace dfsim {

struct Options {
  bool help = false;
  bool version = false;
  bool pty = false;
  std::string ptyLink;
  std::string comPort;  // a COM port served on Windows, by name
  int tcpPort = -1;
  int iniPort = 0;
  std::string iniOut;
  std::string paperFile;
  std::string receivedFile;
  Codepage codepage = Codepage::kWindows1250;
  long baud = 0;
  PrinterSetup setup;
  Faults faults;
};

// False with a message in error when the command line is wrong.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);

extern const char kHelpText[];

}  // namespace dfsim

#endif
