/*
 * Puts the value in place, replacing one already set: setenv's final 1.
 */
#include "environment.h"

#include <stdlib.h>

namespace dfcli {

void SetEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

}  // namespace dfcli
