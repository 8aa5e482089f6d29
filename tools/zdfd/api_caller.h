// GET /v1/me: the caller's token as the service knows it (name, role, the
// printers it may use), never the token itself.
#ifndef ZDFD_API_CALLER_H
#define ZDFD_API_CALLER_H

#include "request.h"

namespace zdfd {

struct Caller;

Reply WhoAmI(const Caller& caller);

}  // namespace zdfd

#endif
