/*
 * Answers from isatty alone, without asking which escape sequences the terminal takes.
 */
#include "terminal.h"

#include <unistd.h>

namespace dfcli {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace dfcli
