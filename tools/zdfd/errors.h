// Every failure the service answers with, classified in one place: the HTTP
// status and the error's short name for each result of the library, and the
// JSON body of an error.
#ifndef ZDFD_ERRORS_H
#define ZDFD_ERRORS_H

#include <nlohmann/json.hpp>
#include <string>

#include "job.h"

namespace zdfd {

// True when the result means the link is gone, so the handle is to be opened
// again before the next command.
bool IsLinkFailure(int result);

// The answer to a library call that failed with result; message is the
// handle's (or the thread's) message, printerError its refusal number.
Answer LibraryError(int result, const std::string& message, int printerError);

// An answer the service makes itself: status, a short name ("bad-request"),
// a sentence, and optionally the JSON pointer of the field at fault.
Answer ServiceError(unsigned status, const std::string& error, const std::string& message,
                    const std::string& pointer = std::string());

}  // namespace zdfd

#endif
