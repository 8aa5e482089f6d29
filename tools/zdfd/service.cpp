/*
 * Answers HTTP requests for a set of printers and owns what the answers draw on: a worker per
 * printer, the journal reader and the event hub. Handle checks the origin, Dispatch answers the
 * paths that need no token, and Route sends the rest by path segments to a route function. Queue
 * is where a job passes to a worker or is refused. Drain sets the flag that Queue reads, so new
 * jobs get a 503 while those already queued still run.
 */
#include "service.h"

#include <algorithm>
#include <sstream>

#include "api.h"
#include "api_caller.h"
#include "console_route.h"
#include "errors.h"
#include "own_origin.h"
#include "service_limits.h"
#ifdef ZDFD_POOLS
#include "pool_api.h"
#endif

namespace zdfd {
namespace {

// Empty pieces are dropped, so leading, doubled and trailing slashes do not count: /v1//printers/
// gives v1 and printers.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream stream(path);
  std::string part;
  while (std::getline(stream, part, '/')) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

Reply NotAllowed(const std::string& method, const std::string& path) {
  return Immediate(ServiceError(405, "method-not-allowed", method + " is not allowed on " + path));
}

}  // namespace

// Members start in the order the header declares them, so journal_ reads config_ after the move
// has filled it, and events_ exists before a worker's thread can publish to it. The callback holds
// this, so the service must stay at one address while its workers run.
Service::Service(Config config, std::vector<Token> tokens)
    : config_(std::move(config)), tokens_(std::move(tokens)), journal_(config_.journal) {
  for (const PrinterConfig& printer : config_.printers) {
    workers_.push_back(std::make_unique<PrinterWorker>(
        printer, config_.journal, config_.limits,
        [this](const std::string& event, const nlohmann::json& data) { events_.Publish(event, data); }));
  }
#ifdef ZDFD_POOLS
  pools_ = std::make_unique<Pools>(config_, workers_);
#endif
}

Service::~Service() { Drain(); }

// The order matters. The flag goes first so that Queue refuses new jobs, the pools stop before the
// workers they queue on, and the event streams close last so that the final jobs can still
// publish. The destructor runs this again after an explicit Drain, so each step must bear a second
// call.
void Service::Drain() {
  draining_ = true;
#ifdef ZDFD_POOLS
  pools_->Drain();
#endif
  for (auto& worker : workers_) worker->Drain();
  events_.CloseAll();
}

PrinterWorker* Service::Worker(const std::string& id) {
  for (auto& worker : workers_) {
    if (worker->Id() == id) return worker.get();
  }
  return nullptr;
}

// On true the worker has taken the job and refusal is untouched; on false refusal holds a 503. A
// job that passes the flag just as the drain begins still meets the worker's own admission, which
// can answer kStopping too.
bool Service::Queue(PrinterWorker& worker, const std::shared_ptr<Job>& job, Reply* refusal) {
  PrinterWorker::Admission admission = draining_ ? PrinterWorker::Admission::kStopping : worker.Submit(job);
  if (admission == PrinterWorker::Admission::kQueued) return true;
  if (admission == PrinterWorker::Admission::kFull) {
    *refusal = Immediate(ServiceError(503, "queue-full", "the queue of printer " + worker.Id() + " is full (" +
                                                             std::to_string(config_.limits.queueLength) +
                                                             " jobs); nothing was sent"));
  } else {
    *refusal = Immediate(ServiceError(503, "stopping", "the service is stopping; nothing was sent"));
  }
  return false;
}

// Browsers add the Origin header, so a client that sends none passes, as does the service's own
// page. Another origin must equal a configured one exactly.
bool Service::CheckOrigin(const Request& request, Reply* reply) const {
  if (request.origin.empty() || IsOwnOrigin(request.origin, request.host)) return true;
  bool allowed = std::find(config_.origins.begin(), config_.origins.end(), request.origin) != config_.origins.end();
  if (!allowed) {
    *reply = Immediate(ServiceError(403, "origin", "the origin " + request.origin + " is not allowed"));
    return false;
  }
  return true;
}

bool Service::Authenticate(const Request& request, Caller* caller, Reply* refusal) const {
  if (config_.tokens.empty()) {
    caller->open = true;
    return true;
  }
  const std::string prefix = "Bearer ";
  // A header shorter than the prefix, or an empty one, simply compares as different and does not
  // throw, so substr runs only when the prefix is there.
  if (request.authorization.compare(0, prefix.size(), prefix) == 0) {
    caller->token = FindToken(tokens_, request.authorization.substr(prefix.size()));
  }
  if (caller->token != nullptr) return true;
  *refusal = Immediate(ServiceError(401, "unauthorized",
                                    request.authorization.empty() ? "a bearer token is required"
                                                                  : "the token is not known"));
  refusal->headers.emplace_back("WWW-Authenticate", "Bearer");
  return false;
}

// A refused origin returns before a route runs, so it can queue nothing, and its reply has no
// corsOrigin. Other replies carry the origin back, errors included, so that an allowed page can
// read a 401 or a 404 as well.
Reply Service::Handle(const Request& request) {
  Reply reply;
  if (!CheckOrigin(request, &reply)) return reply;
  reply = Dispatch(request);
  reply.corsOrigin = request.origin;
  return reply;
}

Reply Service::Dispatch(const Request& request) {
  // A browser's preflight carries no Authorization header, so it is answered ahead of the token
  // check; behind it, cross-origin calls with a token would fail.
  if (request.method == "OPTIONS") return Immediate({204, nullptr});
  if (IsConsolePath(request.path)) return ConsoleFile(request);
  if (request.path == "/v1/health") {
    return request.method == "GET" ? Health(*this) : NotAllowed(request.method, request.path);
  }
  if (request.path == "/v1/openapi.json") {
    return request.method == "GET" ? OpenApi() : NotAllowed(request.method, request.path);
  }
  Caller caller;
  Reply refusal;
  if (!Authenticate(request, &caller, &refusal)) return refusal;
  return Route(request, caller);
}

// The tests on the segment count guard the indexes after them: once 2 segments are dealt with s[2]
// exists, and once 3 are, s[3] does. Keep that order when adding a path.
Reply Service::Route(const Request& request, const Caller& caller) {
  const std::string& method = request.method;
  std::vector<std::string> s = Segments(request.path);
  auto forbidden = [](const std::string& why) { return Immediate(ServiceError(403, "forbidden", why)); };
  if (s.size() == 1 && s[0] == "metrics") {
    if (!caller.Admin()) return forbidden("the metrics need an admin token");
    return method == "GET" ? MetricsText(*this) : NotAllowed(method, request.path);
  }
  if (s.size() < 2 || s[0] != "v1") return Immediate(ServiceError(404, "not-found", "no such path " + request.path));
  if (s.size() == 2 && s[1] == "me") return method == "GET" ? WhoAmI(caller) : NotAllowed(method, request.path);
  if (s.size() == 2 && s[1] == "events") {
    return method == "GET" ? OpenEvents(*this, caller) : NotAllowed(method, request.path);
  }
#ifdef ZDFD_POOLS
  if (s[1] == "pools" && s.size() >= 3) {
    if (!pools_->Has(s[2])) return Immediate(ServiceError(404, "no-such-pool", "no printer here is in a pool " + s[2]));
    if (!caller.MayUse(s[2])) return forbidden("the token may not use pool " + s[2]);
    // Only new work is refused while draining; a GET still reaches the pool routes.
    if (draining_ && method == "POST")
      return Immediate(ServiceError(503, "stopping", "the service is stopping; nothing was queued"));
    return RoutePools(*pools_, request, s, caller.Admin());
  }
#endif
  if (s[1] != "printers") return Immediate(ServiceError(404, "not-found", "no such path " + request.path));
  if (s.size() == 2) return method == "GET" ? ListPrinters(*this, caller) : NotAllowed(method, request.path);

  // In /v1/printers/p1/receipts/k7/resolve, s[2] is the printer p1, s[4] the key k7, and the count
  // is 6.
  PrinterWorker* worker = Worker(s[2]);
  if (worker == nullptr) return Immediate(ServiceError(404, "no-such-printer", "no printer with the id " + s[2]));
  if (!caller.MayUse(s[2])) return forbidden("the token may not use printer " + s[2]);
  Reply reply;
  if (s.size() == 3) {
    reply = method == "GET" ? ShowPrinter(*worker) : NotAllowed(method, request.path);
  } else if (s[3] == "receipts") {
    if (s.size() == 4 && method == "POST") {
      reply = PostReceipt(*this, request, *worker);
    } else if (s.size() == 4 && method == "GET") {
      reply = ListReceipts(*this, request, *worker);
    } else if (s.size() == 5 && method == "GET") {
      reply = ShowReceipt(*this, *worker, s[4]);
    } else if (s.size() == 6 && s[5] == "resolve" && method == "POST") {
      if (!caller.Admin()) return forbidden("resolving a receipt needs an admin token");
      reply = ResolveReceipt(*this, request, *worker, s[4]);
    } else if (s.size() <= 6) {
      reply = NotAllowed(method, request.path);
    } else {
      reply = Immediate(ServiceError(404, "not-found", "no such path " + request.path));
    }
  } else if (s.size() == 4 && s[3] == "fiscal-status") {
    reply = method == "GET" ? QueueFiscalStatus(*this, request, *worker) : NotAllowed(method, request.path);
  } else if (s.size() == 4 && IsWork(s[3])) {
    // The method is checked before the role, so a till's GET gets 405 and its POST 403.
    if (method != "POST") return NotAllowed(method, request.path);
    if (!caller.Admin()) return forbidden(s[3] + " needs an admin token");
    reply = PostWork(*this, request, *worker, s[3]);
  } else {
    reply = Immediate(ServiceError(404, "not-found", "no such path " + request.path));
  }
  reply.printer = s[2];
  return reply;
}

}  // namespace zdfd
