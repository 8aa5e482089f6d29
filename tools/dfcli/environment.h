// The process's environment, set the way each system sets it.
#ifndef DFCLI_ENVIRONMENT_H
#define DFCLI_ENVIRONMENT_H

namespace dfcli {

// Sets name to value for this process and the library it calls.
void SetEnvironment(const char* name, const char* value);

}  // namespace dfcli

#endif
