// dfsim: a virtual fiscal printer for demos, end-to-end tests and integrators.
#include <cstdio>
#include <string>

#include "options.h"
#include "paper.h"
#include "printer.h"
#include "simulator.h"
#include "transport.h"
#include "zdf_version.h"

namespace {

// The text goes into a ".part" neighbour first and takes its real name by rename, so a program
// waiting for the file finds it complete instead of half written.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string temporary = path + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fputs(text.c_str(), f) >= 0;
  // fclose stands first in the condition so that it runs even when fputs has failed. It also
  // writes out what is still buffered, so a full disk may show up here.
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  dfsim::WriteStandardOutputAsIs();
  dfsim::Options options;
  std::string error;
  if (!dfsim::ParseOptions(argc, argv, &options, &error)) {
    // Exit status 2 means a wrong command line; status 1, further down, means a file or a link
    // could not be opened.
    std::fprintf(stderr, "dfsim: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(dfsim::kHelpText, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("dfsim %s\n", ZDF_VERSION_STRING);
    return 0;
  }

  std::FILE* paperFile = stdout;
  if (!options.paperFile.empty()) {
    paperFile = std::fopen(options.paperFile.c_str(), "ab");
    if (paperFile == nullptr) {
      std::perror(("dfsim: " + options.paperFile).c_str());
      return 1;
    }
  }
  // Each object is handed a pointer to the one before it, so they must be created in this order
  // and outlive the run.
  dfsim::Paper paper(paperFile, options.codepage);
  dfsim::Printer printer(options.setup, &paper);
  dfsim::Simulator simulator(&printer, options.faults, options.baud);
  if (!options.receivedFile.empty()) {
    int record = dfsim::OpenRecordFile(options.receivedFile);
    if (record < 0) {
      std::perror(("dfsim: " + options.receivedFile).c_str());
      return 1;
    }
    simulator.RecordInto(record);
  }

  std::string announce, ini;
  dfsim::SerialLine line;
  if (options.pty || !options.comPort.empty()) {
    if (!dfsim::OpenSerialLine(options.comPort, &line, &error)) {
      std::fprintf(stderr, "dfsim: %s\n", error.c_str());
      return 1;
    }
    if (!options.ptyLink.empty() && !dfsim::LinkSerialLine(line, options.ptyLink, &error)) {
      std::fprintf(stderr, "dfsim: %s\n", error.c_str());
      return 1;
    }
    simulator.UseSerialLine(line);
    announce += (options.pty ? "pty " : "com ") + line.name + "\n";
    // A till reaches a COM port through its own end of the cable, whose name dfsim cannot know.
    if (options.pty)
      ini = "[COM" + std::to_string(options.iniPort) +
            "]\nDevice=" + (options.ptyLink.empty() ? line.name : options.ptyLink) + "\n";
  }
  if (options.tcpPort >= 0) {
    int bound = 0;
    // With port 0 the system picks a free port, so the announcement and the INI section use the
    // number in bound, not the option.
    dfsim::Stream listener = dfsim::ListenLoopback(options.tcpPort, &bound, &error);
    if (listener == dfsim::kNoStream) {
      std::fprintf(stderr, "dfsim: %s\n", error.c_str());
      return 1;
    }
    simulator.UseListener(listener);
    announce += "tcp 127.0.0.1 " + std::to_string(bound) + "\n";
    // When both links are asked for, the INI section describes the pty and the TCP port is just
    // announced.
    if (!options.pty) {
      ini = "[COM" + std::to_string(options.iniPort) +
            "]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" + std::to_string(bound) + "\n";
    }
  }
  if (options.iniPort != 0) {
    announce += ini;
    if (!options.iniOut.empty() && !WriteFileAtomically(options.iniOut, ini)) {
      std::perror(("dfsim: " + options.iniOut).c_str());
      return 1;
    }
  }
  // "ready" goes out after the INI file is in place, so a script may read that file once it sees
  // the line. The flush matters when standard output is a pipe, which is buffered in blocks.
  std::fputs((announce + "ready\n").c_str(), stdout);
  std::fflush(stdout);

  int status = simulator.Run();
  paper.Flush();
  if (!options.ptyLink.empty()) dfsim::UnlinkSerialLine(options.ptyLink);
  if (paperFile != stdout) std::fclose(paperFile);
  return status;
}
