#include "environment.h"

#include <stdlib.h>

namespace dfcli {

// The C runtime's copy, which getenv reads, and the process's, which the
// system's own calls read: _putenv_s sets both.
void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value); }

}  // namespace dfcli
