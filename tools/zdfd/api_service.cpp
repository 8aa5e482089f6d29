// The service's own endpoints: health, the API's description, metrics and
// the event stream.
#include "api.h"
#include "errors.h"
#include "openapi.h"
#include "service.h"
#include "status_json.h"
#include "zdf_version.h"

namespace zdfd {

Reply Health(Service& service) {
  std::size_t up = 0;
  for (const auto& worker : service.Workers()) up += worker->Status().linkUp ? 1 : 0;
  return Immediate({200,
                    {{"status", service.Draining() ? "stopping" : "ok"},
                     {"version", zdf_version()},
                     {"printers", service.Workers().size()},
                     {"links_up", up}}});
}

Reply OpenApi() { return Immediate({200, OpenApiDocument()}); }

Reply MetricsText(Service& service) {
  Reply reply;
  reply.contentType = "text/plain; version=0.0.4";
  reply.text = service.Counters().Render(service.Workers());
  return reply;
}

Reply OpenEvents(Service& service, const Caller& caller) {
  Reply reply;
  Caller copy = caller;
  reply.events = service.Events().Subscribe([copy](const std::string& printer) { return copy.MayUse(printer); });
  // The stream opens with every printer's status, so that a page that
  // (re)connects needs no second request to be up to date.
  auto now = std::chrono::steady_clock::now();
  for (const auto& worker : service.Workers()) {
    nlohmann::json status = StatusJson(worker->Id(), worker->Status(), now);
    reply.events->Push(worker->Id(), "event: status\ndata: " + status.dump() + "\n\n");
  }
  return reply;
}

}  // namespace zdfd
