// The parts of the API's description the web console brought: its pages,
// and the counters kept beside a receipt.
#ifndef ZDFD_OPENAPI_CONSOLE_H
#define ZDFD_OPENAPI_CONSOLE_H

#include <nlohmann/json.hpp>

namespace zdfd {

void AddConsoleToOpenApi(nlohmann::json* document);

}  // namespace zdfd

#endif
