// Whether standard error is a terminal that a progress bar may be drawn on,
// asked the way each system answers it.
#ifndef DFCLI_TERMINAL_H
#define DFCLI_TERMINAL_H

namespace dfcli {

// True when standard error is a terminal that takes the bar's escape
// sequences (carriage return, erase to the end of the line).
bool StandardErrorIsTerminal();

}  // namespace dfcli

#endif
