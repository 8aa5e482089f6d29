/*
 * Extends an OpenAPI document already being built with the web console's part. The JSON sits here
 * as text, is parsed when AddConsoleToOpenApi runs and is written into the caller's document in
 * place. The references to the Error schema resolve only if the rest of the document defines it.
 */
#include "openapi_console.h"

namespace zdfd {
namespace {

// Parsed at run time, so a slip in this text compiles and shows up as a parse exception on the
// call. Amounts are strings here, and only the receipt counter is an integer.
const char kCounters[] = R"json({
  "type": "object", "required": ["receipts", "totals", "sum", "cash"],
  "description": "The counters of a fiscal status the journal kept: the receipt counter, the totals per rate, their sum and the cash.",
  "properties": {
    "receipts": {"type": "integer"},
    "totals": {"type": "array", "items": {"type": "object", "required": ["rate", "total"],
               "properties": {"rate": {"type": "string"}, "total": {"type": "string"}}}},
    "sum": {"type": "string"}, "cash": {"type": "string"}
  }
})json";

// An empty security list lifts a document-wide token requirement for that operation, which is why
// / and /console/{file} have one and /v1/me has none. The answer of /v1/me is closed by
// additionalProperties, so a field added to it must be added here too.
const char kPages[] = R"json({
  "/v1/me": {"get": {"description": "The caller's token: its name (null with open access), role and printers.",
      "responses": {"200": {"description": "Who the caller is.", "content": {"application/json": {"schema": {
        "type": "object", "required": ["name", "role", "printers"], "additionalProperties": false,
        "properties": {"name": {"type": ["string", "null"]}, "role": {"enum": ["admin", "till"]},
                       "printers": {"oneOf": [{"const": "*"}, {"type": "array", "items": {"type": "string"}}]}}}}}},
        "401": {"description": "No token, or one the service does not know.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}}}},
  "/": {"get": {"description": "The web console (no token; its pages ask for one).", "security": [],
                "responses": {"200": {"description": "The console's page.", "content": {"text/html": {}}}}}},
  "/console/{file}": {"get": {"description": "A file of the web console.", "security": [],
      "parameters": [{"name": "file", "in": "path", "required": true, "schema": {"type": "string"}}],
      "responses": {"200": {"description": "The file."},
                    "404": {"description": "No such file.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}}}}
})json";

}  // namespace

void AddConsoleToOpenApi(nlohmann::json* document) {
  nlohmann::json& schemas = (*document)["components"]["schemas"];
  schemas["Counters"] = nlohmann::json::parse(kCounters);
  // operator[] creates what is absent, so a JournalEntry written as a whole after this call would
  // wipe out both properties.
  nlohmann::json& entry = schemas["JournalEntry"]["properties"];
  entry["counters_before"] = {{"$ref", "#/components/schemas/Counters"},
                              {"description", "read from the printer just before the receipt"}};
  entry["counters_looked"] = {{"$ref", "#/components/schemas/Counters"},
                              {"description", "read when the receipt was resolved"}};
  // Held in a named variable because items() only refers to its object; a temporary could be gone
  // while the loop still walks it.
  const nlohmann::json pages = nlohmann::json::parse(kPages);
  for (const auto& [path, item] : pages.items()) (*document)["paths"][path] = item;
}

}  // namespace zdfd
