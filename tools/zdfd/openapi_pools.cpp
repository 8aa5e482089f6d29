/*
 * Merges the description of the pool routes into an OpenAPI document. One JSON text holds two
 * maps, schemas and paths, and AddPoolsToOpenApi copies each entry of them under the same name
 * into the caller's document. The text leans on definitions it does not carry itself: the Error
 * response and schema, the Outcome schema and the key parameter must come from the rest of the
 * document.
 */
#include "openapi_pools.h"

namespace zdfd {
namespace {

// A receipt's printer and outcome are left out of the required list, so a reader must cope with a
// receipt that has neither. The five states are written out twice, in PoolReceipt and in the state
// query parameter, and ListPoolReceipts in pool_api.cpp checks against its own list, so a new
// state has to reach all three. The 409 answer uses oneOf, which demands that exactly one schema
// matches: a receipt and an error must stay distinguishable by their required fields. The resolve
// body is closed, as the handler also refuses fields other than printed.
const char kPools[] = R"json({
  "schemas": {
    "PoolReceipt": {
      "type": "object", "required": ["pool", "key", "state", "attempts", "created_ms", "updated_ms"],
      "properties": {
        "pool": {"type": "string"}, "key": {"type": "string"},
        "state": {"enum": ["queued", "taken", "printed", "refused", "in-doubt"]},
        "printer": {"type": "string", "description": "the member that took it last"},
        "attempts": {"type": "integer"}, "created_ms": {"type": "integer"}, "updated_ms": {"type": "integer"},
        "outcome": {"type": "object", "description": "what printing it answered, as a printer's receipt does"}
      }
    },
    "PoolList": {
      "type": "object", "required": ["receipts", "truncated"],
      "properties": {"receipts": {"type": "array", "items": {"$ref": "#/components/schemas/PoolReceipt"}},
                     "truncated": {"type": "boolean"}}
    }
  },
  "paths": {
    "/v1/pools/{pool}/receipts": {"parameters": [{"name": "pool", "in": "path", "required": true, "schema": {"type": "string"}}],
      "post": {"description": "Puts the receipt on the pool's queue; any instance with a free printer of the pool prints it.",
        "parameters": [{"name": "Idempotency-Key", "in": "header", "required": true, "schema": {"type": "string", "pattern": "^[A-Za-z0-9._~:-]{1,95}$"}}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object"}}}},
        "responses": {
          "200": {"description": "Printed before under this key; nothing was queued.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PoolReceipt"}}}},
          "202": {"description": "Queued, or on its way; its outcome is read at Location.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PoolReceipt"}}}},
          "400": {"$ref": "#/components/responses/Error"}, "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"}, "404": {"$ref": "#/components/responses/Error"},
          "409": {"description": "In doubt under this key, or the key was used for a different receipt.", "content": {"application/json": {"schema": {"oneOf": [{"$ref": "#/components/schemas/PoolReceipt"}, {"$ref": "#/components/schemas/Error"}]}}}},
          "422": {"description": "Refused by the printer that took it.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PoolReceipt"}}}},
          "503": {"$ref": "#/components/responses/Error"}}},
      "get": {"parameters": [{"name": "state", "in": "query", "schema": {"enum": ["queued", "taken", "printed", "refused", "in-doubt"]}}],
        "responses": {
          "200": {"description": "The pool's receipts, oldest first.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PoolList"}}}},
          "400": {"$ref": "#/components/responses/Error"}, "404": {"$ref": "#/components/responses/Error"},
          "503": {"$ref": "#/components/responses/Error"}}}},
    "/v1/pools/{pool}/receipts/{key}": {"parameters": [{"name": "pool", "in": "path", "required": true, "schema": {"type": "string"}}, {"$ref": "#/components/parameters/key"}],
      "get": {"responses": {
        "200": {"description": "Where the receipt is, from the pool's queue, on any instance of the pool.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PoolReceipt"}}}},
        "400": {"$ref": "#/components/responses/Error"}, "404": {"$ref": "#/components/responses/Error"},
        "503": {"$ref": "#/components/responses/Error"}}}},
    "/v1/pools/{pool}/receipts/{key}/resolve": {"parameters": [{"name": "pool", "in": "path", "required": true, "schema": {"type": "string"}}, {"$ref": "#/components/parameters/key"}],
      "post": {"description": "Admin: settles a pool's receipt in doubt after looking at the paper of the printer that took it; not printed puts it back on the queue.",
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["printed"], "properties": {"printed": {"type": "boolean"}}, "additionalProperties": false}}}},
        "responses": {
          "200": {"description": "Settled.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Outcome"}}}},
          "400": {"$ref": "#/components/responses/Error"}, "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"}, "409": {"$ref": "#/components/responses/Error"},
          "503": {"$ref": "#/components/responses/Error"}}}}
  }
})json";

}  // namespace

// Works on the document in place and may run before or after other parts are added, as long as no
// later step replaces components, schemas or paths as a whole. The references in the text are
// plain strings here and are not resolved or checked.
void AddPoolsToOpenApi(nlohmann::json* document) {
  // Not const, so that operator[] below may be used for lookup even when a key is absent. The
  // price is that a misspelt "schemas" or "paths" yields null, whose items() is empty, and the
  // loop then adds nothing without an error.
  nlohmann::json pools = nlohmann::json::parse(kPools);
  // Assignment replaces an entry of the same name entirely instead of merging the two, so schema
  // names must be unique across the document's parts.
  for (auto& [name, schema] : pools["schemas"].items()) (*document)["components"]["schemas"][name] = schema;
  // The same holds for paths: all the methods of one path must be in one item, as get and post of
  // /v1/pools/{pool}/receipts are, because a second item for that path would drop the first one's
  // methods.
  for (auto& [path, item] : pools["paths"].items()) (*document)["paths"][path] = item;
}

}  // namespace zdfd
