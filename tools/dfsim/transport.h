// The two ways in: a pseudo-terminal pair, and a TCP server on 127.0.0.1 as a
// remote serial-port server offers one.
#ifndef DFSIM_TRANSPORT_H
#define DFSIM_TRANSPORT_H

#include <string>

namespace dfsim {

struct PtyPair {
  int master = -1;
  int slave = -1;  // held open so that the line survives the till closing its end
  std::string slavePath;
};

// A raw pair with a non-blocking master; false with a message in error.
bool OpenPty(PtyPair* out, std::string* error);

// A non-blocking listening socket on 127.0.0.1; port 0 picks a free one,
// which *boundPort then names.
int ListenLoopback(int port, int* boundPort, std::string* error);

// The next waiting connection, non-blocking and without send delay, or -1.
int AcceptClient(int listener);

void CloseFd(int* fd);

}  // namespace dfsim

#endif
