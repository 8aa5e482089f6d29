// The part of the OpenAPI document that describes /v1/pools.
#ifndef ZDFD_OPENAPI_POOLS_H
#define ZDFD_OPENAPI_POOLS_H

#include <nlohmann/json.hpp>

namespace zdfd {

// Adds the pools' schemas and paths to document.
void AddPoolsToOpenApi(nlohmann::json* document);

}  // namespace zdfd

#endif
