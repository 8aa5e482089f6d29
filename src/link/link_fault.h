// What a link knows about its last failure, beyond the legacy text: which
// step failed and the system's own reason.  Kept beside the legacy error
// state and set where that is recorded, but also where the legacy face
// records nothing (a remote open that fails), so that a caller can say
// "connection to 127.0.0.1:4001 refused" without the legacy texts changing.
#ifndef ZORBIKDF_LINK_LINK_FAULT_H
#define ZORBIKDF_LINK_LINK_FAULT_H

#include "os/os_error.h"

namespace zdf {

enum class LinkFaultKind {
  kNone,
  kBadSettings,       // the settings name no server (a TCP port the file may not give)
  kOpen,              // the device or a socket could not be had
  kConfigure,         // the port's own settings could not be read or put back
  kNotOpen,           // the call met no open port
  kWrite,             // writing failed
  kWriteTimeout,      // the write time-out ended a block before all of it went
  kRead,              // reading failed
  kReadTimeout,       // no byte came within the read time-out
  kUnknownHost,       // the host is neither a dotted address nor a name found
  kConnectRefused,    // nobody listens at the server's address
  kConnectTimeout,    // the connection was not made within the write time-out
  kConnect,           // any other failed connect
  kConnectionClosed,  // the server ended the connection
};

struct LinkFault {
  LinkFaultKind kind = LinkFaultKind::kNone;
  // What the system said, as a portable kind (kNone when the failure has no
  // system cause, as a time-out the link itself counted), and its own
  // number (errno, GetLastError, WSAGetLastError; 0 for none), which is only
  // ever shown.
  OsErrorKind cause = OsErrorKind::kNone;
  long systemError = 0;

  void Note(LinkFaultKind what, OsError error) {
    kind = what;
    cause = error.kind;
    systemError = error.code;
  }
};

}  // namespace zdf

#endif
