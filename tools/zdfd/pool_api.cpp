/*
 * Turns requests under /v1/pools into calls on Pools and their answers into replies. RoutePools
 * picks the handler by the number of path segments, the fixed words among them and the method; the
 * handlers check keys, bodies and query parameters before Pools is reached, so a malformed request
 * never touches the queue. The reply also carries the receipt's key where a handler was reached.
 */
#include "pool_api.h"

#include "body_fields.h"
#include "errors.h"
#include "pool_queue.h"
#include "receipt_answer.h"
#include "receipt_request.h"

namespace zdfd {
namespace {

Reply PostPoolReceipt(Pools& pools, const Request& request, const std::string& pool) {
  if (!ValidKey(request.idempotencyKey)) return BadKey(request.idempotencyKey);
  Answer error;
  // Read only to refuse a bad receipt now, while the caller is waiting; the result is dropped, and
  // the member that takes the row reads the stored text again.
  if (!ReadReceiptRequest(request.body, &error)) return Immediate(error);
  // Stored as the codec's JSON with sorted keys, so that the same receipt
  // sent again compares equal however its fields were ordered.
  std::string receipt = nlohmann::json::parse(request.body).dump();
  Reply reply = Immediate(pools.Post(pool, request.idempotencyKey, receipt));
  // Only a 202 leaves the outcome open, so only then is the caller told where to read it.
  if (reply.answer.status == 202)
    reply.headers.emplace_back("Location", "/v1/pools/" + pool + "/receipts/" + request.idempotencyKey);
  return reply;
}

Reply ListPoolReceipts(Pools& pools, const Request& request, const std::string& pool) {
  static const char* const kStates[] = {kPoolQueued, kPoolTaken, kPoolPrinted, kPoolRefused, kPoolInDoubt};
  std::string state;
  // An unknown parameter is refused, so a misspelt filter does not quietly list everything. When
  // state is repeated, the last one counts.
  for (const auto& [name, value] : request.query) {
    if (name != "state") return Immediate(ServiceError(400, "bad-request", "unknown query parameter " + name + " (state)"));
    state = value;
  }
  // No state, or an empty one, passes and goes to List as an empty string.
  bool known = state.empty();
  for (const char* s : kStates) known = known || state == s;
  if (!known)
    return Immediate(ServiceError(400, "bad-request", "state must be queued, taken, printed, refused or in-doubt"));
  return Immediate(pools.List(pool, state));
}

Reply NotAllowed(const Request& request) {
  return Immediate(ServiceError(405, "method-not-allowed", request.method + " is not allowed on " + request.path));
}

}  // namespace

// Checks the key itself, unlike the Show route, where RoutePools does it before the call.
Reply ResolvePoolReceipt(Pools& pools, const Request& request, const std::string& pool, const std::string& key) {
  if (!ValidKey(key)) return BadKey(key);
  BodyFields fields(request.body);
  bool printed = false;
  if (!fields.Bool("printed", true, &printed) || !fields.NoOthers()) return Immediate(fields.Error());
  return Immediate(pools.Resolve(pool, key, printed));
}

Reply RoutePools(Pools& pools, const Request& request, const std::vector<std::string>& s, bool admin) {
  // The caller must pass at least three segments; nothing here checks that before the index is
  // used.
  const std::string& pool = s[2];
  Reply reply;
  if (s.size() == 4 && s[3] == "receipts") {
    if (request.method == "POST") {
      reply = PostPoolReceipt(pools, request, pool);
    } else if (request.method == "GET") {
      reply = ListPoolReceipts(pools, request, pool);
    } else {
      reply = NotAllowed(request);
    }
  } else if (s.size() == 5 && s[3] == "receipts") {
    if (request.method != "GET") return NotAllowed(request);
    if (!ValidKey(s[4])) return BadKey(s[4]);
    reply = Immediate(pools.Show(pool, s[4]));
  } else if (s.size() == 6 && s[3] == "receipts" && s[5] == "resolve") {
    // The method is checked before the role, so a GET on resolve answers 405 to everyone and 403
    // is kept for a POST without admin.
    if (request.method != "POST") return NotAllowed(request);
    if (!admin) return Immediate(ServiceError(403, "forbidden", "resolving a receipt needs an admin token"));
    reply = ResolvePoolReceipt(pools, request, pool, s[4]);
  } else {
    return Immediate(ServiceError(404, "not-found", "no such path " + request.path));
  }
  // With five or more segments the key comes from the path, otherwise from the Idempotency-Key
  // header, which may be empty, as for a list.
  reply.key = s.size() >= 5 ? s[4] : request.idempotencyKey;
  return reply;
}

}  // namespace zdfd
