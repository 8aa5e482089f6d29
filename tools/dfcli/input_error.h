// Bad input found before anything is sent: exit status 2.
#ifndef DFCLI_INPUT_ERROR_H
#define DFCLI_INPUT_ERROR_H

#include <stdexcept>
#include <string>

namespace dfcli {

// The message names what was wrong: the option, the JSON field or the line and
// column.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dfcli

#endif
