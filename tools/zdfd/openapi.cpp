/*
 * Supplies the service's own API description as one JSON value, built on first use. The
 * hand-written kDocument is parsed, two helpers extend it, and two passes over its paths finish
 * it: the first fills in the answers of POST operations that list none, the second makes each
 * listed 503 announce a Retry-After header. The passes must run in that order, because the answers
 * filled in by the first include a 503 that the second still has to reach. Callers get a const
 * reference to the single finished document.
 */
#include "openapi.h"

#include "openapi_console.h"
#include "openapi_pools.h"

namespace zdfd {
namespace {

// Schemas are JSON Schema (OpenAPI 3.1), so that a test validates a real
// answer against them with an ordinary validator.
const char kDocument[] = R"json({
  "openapi": "3.1.0",
  "info": {"title": "zdfd", "version": "1",
           "description": "The print service: receipts printed at most once under an Idempotency-Key, and the other work of a fiscal printer."},
  "components": {
    "securitySchemes": {"bearer": {"type": "http", "scheme": "bearer"}},
    "parameters": {
      "printer": {"name": "printer", "in": "path", "required": true, "schema": {"type": "string"}},
      "key": {"name": "key", "in": "path", "required": true,
              "schema": {"type": "string", "pattern": "^[A-Za-z0-9._~:-]{1,95}$"}},
      "wait": {"name": "wait", "in": "query", "required": false,
               "description": "How long to wait for the outcome, in ms (default 30000, at most 120000).",
               "schema": {"type": "integer", "minimum": 0, "maximum": 120000}}
    },
    "schemas": {
      "Error": {
        "type": "object", "required": ["error", "message"],
        "properties": {
          "error": {"type": "string"}, "message": {"type": "string"},
          "pointer": {"type": "string", "description": "JSON pointer of the field at fault"},
          "result": {"type": "integer"}, "result_text": {"type": "string"},
          "printer_error": {"type": "integer"}, "printer_error_text": {"type": "string"},
          "key": {"type": "string"}, "state": {"type": "string"}, "step": {"type": "string"},
          "item": {"type": "integer"}
        }
      },
      "Health": {
        "type": "object", "required": ["status", "version", "printers", "links_up"],
        "properties": {"status": {"enum": ["ok", "stopping"]}, "version": {"type": "string"},
                       "printers": {"type": "integer"}, "links_up": {"type": "integer"}}
      },
      "FiscalStatus": {
        "type": "object",
        "required": ["summary", "receipt_open", "cashier_logged_in", "date", "fields", "rates", "totals", "receipts", "cash", "unique_number"],
        "properties": {
          "summary": {"type": "string"}, "receipt_open": {"type": "boolean"},
          "cashier_logged_in": {"type": "boolean"}, "date": {"type": "string"},
          "fields": {"type": "object", "additionalProperties": {"type": "integer"}},
          "rates": {"type": "array", "items": {"type": "object", "required": ["rate", "percent"],
                    "properties": {"rate": {"type": "string"}, "percent": {"type": "string"}}}},
          "totals": {"type": "array", "items": {"type": "object", "required": ["rate", "total"],
                     "properties": {"rate": {"type": "string"}, "total": {"type": "string"}}}},
          "receipts": {"type": "integer"}, "cash": {"type": "string"}, "unique_number": {"type": "string"}
        }
      },
      "Printer": {
        "type": "object", "required": ["id", "link_up", "queue", "last_error", "status", "status_age_ms"],
        "properties": {
          "id": {"type": "string"}, "link_up": {"type": "boolean"},
          "queue": {"type": "object", "required": ["waiting", "running"],
                    "properties": {"waiting": {"type": "integer"}, "running": {"type": "string"}}},
          "last_error": {"oneOf": [{"type": "null"}, {"type": "object", "required": ["result", "result_text", "message"]}]},
          "status": {"oneOf": [{"type": "null"}, {"$ref": "#/components/schemas/FiscalStatus"}]},
          "status_age_ms": {"type": ["integer", "null"]},
          "status_read_at_ms": {"type": ["integer", "null"]}
        }
      },
      "PrinterList": {
        "type": "object", "required": ["printers"],
        "properties": {"printers": {"type": "array", "items": {"$ref": "#/components/schemas/Printer"}}}
      },
      "Outcome": {
        "type": "object", "required": ["key", "state"],
        "properties": {
          "key": {"type": "string"},
          "state": {"enum": ["printed", "refused", "not-started", "interrupted", "not-taken", "in-doubt", "not-printed"]},
          "already": {"type": "boolean"}, "card_failed": {"type": "boolean"},
          "step": {"type": "string"}, "item": {"type": "integer"},
          "printer_error": {"type": "integer"}, "printer_error_text": {"type": "string"},
          "error": {"type": "string"}, "message": {"type": "string"}
        }
      },
      "Accepted": {
        "type": "object", "required": ["state"],
        "properties": {"state": {"const": "queued-or-running"}, "location": {"type": "string"}}
      },
      "JournalEntry": {
        "type": "object",
        "required": ["key", "printer", "state", "journal_state", "created_ms", "updated_ms", "total"],
        "properties": {
          "key": {"type": "string"}, "printer": {"type": "string"},
          "state": {"enum": ["printed", "refused", "not-started", "interrupted", "not-taken", "in-doubt", "not-printed"]},
          "journal_state": {"type": "string"}, "created_ms": {"type": "integer"}, "updated_ms": {"type": "integer"},
          "total": {"type": "string"}, "receipt": {}, "printer_error": {"type": "integer"},
          "printer_error_text": {"type": "string"}, "status_looked": {"type": "string"},
          "steps": {"type": "array", "items": {"type": "object", "required": ["time_ms", "step", "item", "phase"]}}
        }
      },
      "JournalList": {
        "type": "object", "required": ["receipts", "truncated"],
        "properties": {"receipts": {"type": "array", "items": {"$ref": "#/components/schemas/JournalEntry"}},
                       "truncated": {"type": "boolean"}}
      },
      "Done": {"type": "object", "required": ["state"], "properties": {"state": {"const": "done"}}}
    },
    "headers": {
      "RetryAfter": {"description": "Seconds after which the same request may succeed; every 503 carries it.",
                     "required": true, "schema": {"type": "integer", "minimum": 1}}
    },
    "responses": {
      "Error": {"description": "The request was not carried out; error names why.",
                "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Unavailable": {"description": "Not carried out for now (error names why); send the same request again after Retry-After.",
                      "headers": {"Retry-After": {"$ref": "#/components/headers/RetryAfter"}},
                      "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Accepted": {"description": "Still queued or running when the wait ended.",
                   "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Accepted"}}}},
      "Done": {"description": "Done on the printer.",
               "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Done"}}}}
    }
  },
  "security": [{"bearer": []}],
  "paths": {
    "/v1/health": {"get": {"security": [], "responses": {
      "200": {"description": "The service runs.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Health"}}}}}}},
    "/v1/openapi.json": {"get": {"security": [], "responses": {"200": {"description": "This document."}}}},
    "/metrics": {"get": {"description": "Prometheus text; admin.", "responses": {
      "200": {"description": "The counters.", "content": {"text/plain": {}}},
      "401": {"$ref": "#/components/responses/Error"}, "403": {"$ref": "#/components/responses/Error"}}}},
    "/v1/events": {"get": {"description": "Server-sent events: status and job.", "responses": {
      "200": {"description": "The stream.", "content": {"text/event-stream": {}}},
      "401": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers": {"get": {"responses": {
      "200": {"description": "The printers the token may use.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/PrinterList"}}}},
      "401": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}": {"parameters": [{"$ref": "#/components/parameters/printer"}], "get": {"responses": {
      "200": {"description": "The printer's status as its worker last read it.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Printer"}}}},
      "401": {"$ref": "#/components/responses/Error"}, "403": {"$ref": "#/components/responses/Error"},
      "404": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}/fiscal-status": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "get": {"description": "Reads the fiscal status now, queued like any job.", "responses": {
      "200": {"description": "The status.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/FiscalStatus"}}}},
      "202": {"$ref": "#/components/responses/Accepted"}, "503": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}/receipts": {"parameters": [{"$ref": "#/components/parameters/printer"}],
      "post": {"parameters": [{"$ref": "#/components/parameters/wait"},
                              {"name": "Idempotency-Key", "in": "header", "required": true, "schema": {"type": "string", "pattern": "^[A-Za-z0-9._~:-]{1,95}$"}}],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object"}}}},
        "responses": {
          "200": {"description": "Printed (already: it was printed before under this key and nothing was sent).", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Outcome"}}}},
          "202": {"$ref": "#/components/responses/Accepted"},
          "400": {"$ref": "#/components/responses/Error"},
          "409": {"description": "In doubt, or the key was used for a different receipt.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
          "422": {"description": "Refused by the printer.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Outcome"}}}},
          "503": {"description": "Not started, interrupted or not taken (may be sent again), queue full or stopping.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}}}},
      "get": {"parameters": [{"name": "state", "in": "query", "schema": {"enum": ["printed", "refused", "not-started", "interrupted", "in-doubt", "not-printed"]}},
                             {"name": "day", "in": "query", "schema": {"type": "string", "format": "date"}}],
        "responses": {
          "200": {"description": "The journal's receipts of this printer, oldest first.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/JournalList"}}}},
          "400": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}/receipts/{key}": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/key"}],
      "get": {"responses": {
        "200": {"description": "The durable outcome, from the journal.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/JournalEntry"}}}},
        "404": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}/receipts/{key}/resolve": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/key"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: settles a receipt in doubt after looking at the paper.",
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["printed"], "properties": {"printed": {"type": "boolean"}}, "additionalProperties": false}}}},
        "responses": {
          "200": {"description": "Settled.", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Outcome"}}}},
          "404": {"$ref": "#/components/responses/Error"}, "409": {"$ref": "#/components/responses/Error"}}}},
    "/v1/printers/{printer}/daily": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: the daily report.", "requestBody": {"content": {"application/json": {"schema": {"type": "object", "properties": {"date": {"type": "string", "format": "date"}}, "additionalProperties": false}}}},
        "responses": {}}},
    "/v1/printers/{printer}/periodic": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: the periodic report.", "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["from", "to"], "properties": {"from": {"type": "string", "format": "date"}, "to": {"type": "string", "format": "date"}, "full": {"type": "boolean"}}, "additionalProperties": false}}}},
        "responses": {}}},
    "/v1/printers/{printer}/cash-in": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: cash into the till.", "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["amount"], "properties": {"amount": {"type": "string"}, "number": {"type": "integer"}}, "additionalProperties": false}}}},
        "responses": {}}},
    "/v1/printers/{printer}/cash-out": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: cash out of the till.", "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["amount"], "properties": {"amount": {"type": "string"}, "number": {"type": "integer"}}, "additionalProperties": false}}}},
        "responses": {}}},
    "/v1/printers/{printer}/cancel": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: drops an open receipt.", "responses": {}}},
    "/v1/printers/{printer}/clock": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: sets the printer's clock.", "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "required": ["time"], "properties": {"time": {"type": "string"}}, "additionalProperties": false}}}},
        "responses": {}}},
    "/v1/printers/{printer}/display": {"parameters": [{"$ref": "#/components/parameters/printer"}, {"$ref": "#/components/parameters/wait"}],
      "post": {"description": "Admin: the customer display; exactly one of text, amount, clear.", "requestBody": {"required": true, "content": {"application/json": {"schema": {"type": "object", "properties": {"text": {"type": "string"}, "amount": {"type": "string"}, "clear": {"type": "boolean"}}, "additionalProperties": false}}}},
        "responses": {}}}
  }
})json";

// Every job other than a receipt answers alike; written once here.
nlohmann::json WorkResponses() {
  // Makes one inline response: its own description with the shared Error schema. The ready-made
  // Error entry under components/responses has a single fixed description, so a reference to it
  // could not tell a 403 from a 422 in words. The text is copied into the json value, so why need
  // only live for the call.
  auto error = [](const char* why) {
    // Each object level needs two pairs of braces, the outer for the object and the inner for a
    // name and its value. nlohmann reads a list as an object when every element is itself a pair
    // that starts with a string. So {{"$ref", x}} is an object with one member, while {"$ref", x}
    // would compile just as well and become an array of two strings.
    return nlohmann::json{{"description", why},
                          {"content", {{"application/json", {{"schema", {{"$ref", "#/components/schemas/Error"}}}}}}}};
  };
  // The result is an object keyed by the status code as text. The names after #/components must
  // match those in kDocument: nothing here resolves a reference, so renaming Done or Accepted
  // there alone would still build and leave a reference that leads nowhere in the published
  // document.
  return {{"200", {{"$ref", "#/components/responses/Done"}}},
          {"202", {{"$ref", "#/components/responses/Accepted"}}},
          {"400", error("The body is wrong; pointer names the field. Nothing was sent.")},
          {"401", error("No or an unknown token.")},
          {"403", error("The token is not an admin's.")},
          {"422", error("The printer refused the command: printer_error and its description.")},
          {"503", error("The link is down, the queue is full, or the service is stopping.")}};
}

// Works in place on one json value. In the loops item refers into the document, so assigning
// through it changes the document itself; the edits touch only what lies inside a path, never the
// set of paths being walked.
nlohmann::json Build() {
  // parse throws on malformed text, so a slip such as a missing comma in the literal compiles and
  // shows up only when the document is first asked for.
  nlohmann::json document = nlohmann::json::parse(kDocument);
  // Both helpers run before the loops, so that any path they add gets the same treatment: a POST
  // with empty responses is filled in, and a listed 503 is made to carry Retry-After. Added later,
  // such an operation would be published just as it was written.
  AddConsoleToOpenApi(&document);
  AddPoolsToOpenApi(&document);
  // Filling in is all or nothing. The daily path has empty responses and receives the seven shared
  // answers; the resolve path lists 200, 404 and 409, so it keeps exactly those and gains no 202
  // or 401. A POST that needs one special answer must therefore list all of its answers itself.
  for (auto& [path, item] : document["paths"].items()) {
    // contains has to come first, because operator[] on a non-const json creates what it does not
    // find: without the check, a path with only a GET, such as /v1/health, would gain a "post"
    // with the whole shared set. For the same reason a POST without a "responses" member counts as
    // empty: the lookup adds a null, and empty() is true for null.
    if (item.contains("post") && item["post"]["responses"].empty()) item["post"]["responses"] = WorkResponses();
  }
  // Every 503 the service gives carries Retry-After (the HTTP side adds it);
  // the document says so for each, whoever wrote the operation.
  for (auto& [path, item] : document["paths"].items()) {
    for (auto& [method, operation] : item.items()) {
      // The members of a path item are not all methods: /v1/printers/{printer} also holds a
      // "parameters" array, which is_object turns away. An operation without responses is passed
      // over too, so the lookup below never adds an empty member.
      if (!operation.is_object() || !operation.contains("responses")) continue;
      nlohmann::json& responses = operation["responses"];
      // The pass amends a 503 that is already listed and never introduces one, so resolve, with
      // its 200, 404 and 409, comes out unchanged.
      if (!responses.contains("503")) continue;
      nlohmann::json& unavailable = responses["503"];
      // A bare reference, as in fiscal-status, cannot simply be given a header: OpenAPI ignores
      // members beside $ref in a response, and the Error response it names also serves 401 and
      // 404. The entry is therefore exchanged for a reference to Unavailable, which has the same
      // schema plus the header. The old target is not looked at, so a 503 that refers to some
      // other response is replaced all the same.
      if (unavailable.contains("$ref")) {
        unavailable = {{"$ref", "#/components/responses/Unavailable"}};
      } else {
        // An entry written out in full, such as that of the receipts POST or of the shared set,
        // keeps its description and content. operator[] creates "headers" when it is missing and
        // reuses it when present, so other headers survive, while an existing Retry-After is
        // overwritten. The value is a reference, so the header's meaning is stated once, under
        // components/headers.
        unavailable["headers"]["Retry-After"] = {{"$ref", "#/components/headers/RetryAfter"}};
      }
    }
  }
  return document;
}

}  // namespace

// The reference stays valid until the program's statics are destroyed, and the value behind it is
// const once built, so several threads may read it at the same time without a lock. A caller that
// wants a changed document has to copy it first.
const nlohmann::json& OpenApiDocument() {
  // A function-local static is initialized on the first call, and threads that arrive meanwhile
  // wait for that one build. If Build throws, the static counts as not initialized: the exception
  // reaches the caller, and the next call starts again from the beginning.
  static const nlohmann::json document = Build();
  return document;
}

}  // namespace zdfd
