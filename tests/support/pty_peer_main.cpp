// A scripted printer on a pseudo-terminal, as a program of its own: for tests
// whose library runs in another process (the Windows form under wine).
//
//   pty_peer SCRIPT LOG
// prints the slave's path on its first output line, then answers as SCRIPT
// says (lines "REQUEST-HEX REPLY-HEX") and keeps LOG holding, in hex, every
// byte received so far.  It runs until it is killed.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pty_printer.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pty_peer SCRIPT LOG\n");
    return 2;
  }
  zdf_test::PtyPrinter printer;
  std::ifstream script(argv[1]);
  std::string line;
  while (std::getline(script, line)) {
    std::istringstream fields(line);
    std::string request, reply;
    if (fields >> request >> reply) printer.Answer(FromHex(request), FromHex(reply == "-" ? "" : reply));
  }
  std::printf("%s\n", printer.SlavePath().c_str());
  std::fflush(stdout);
  std::size_t logged = static_cast<std::size_t>(-1);
  for (;;) {
    std::string received = printer.Received();
    if (received.size() != logged) {
      std::ofstream(argv[2], std::ios::trunc) << zdf_test::Hex(received) << "\n";
      logged = received.size();
    }
    usleep(20000);
  }
}
