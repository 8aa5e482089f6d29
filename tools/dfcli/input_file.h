// The text of an input file named on the command line, "-" being standard
// input.
#ifndef DFCLI_INPUT_FILE_H
#define DFCLI_INPUT_FILE_H

#include <string>

namespace dfcli {

// Throws InputError with the system's reason when source cannot be read.
std::string ReadInput(const std::string& source);

}  // namespace dfcli

#endif
