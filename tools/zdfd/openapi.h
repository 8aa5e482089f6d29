// The API's machine-readable description (OpenAPI 3), served at
// /v1/openapi.json; the tests check the real answers against it.
#ifndef ZDFD_OPENAPI_H
#define ZDFD_OPENAPI_H

#include <nlohmann/json.hpp>

namespace zdfd {

const nlohmann::json& OpenApiDocument();

}  // namespace zdfd

#endif
