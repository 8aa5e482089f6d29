// The frame trace of a handle: the link's trace hook, passed on to the
// application's function with its own context.
#include "link/trace.h"

#include "handle/printer_handle.h"

namespace zdf {
namespace handle {
namespace {

void PassOn(void* context, TraceDirection direction, std::int64_t microseconds, const std::uint8_t* bytes,
            std::size_t count) {
  const zdf_printer* printer = static_cast<const zdf_printer*>(context);
  printer->trace(printer->traceContext, direction == TraceDirection::kWritten ? ZDF_TRACE_WRITTEN : ZDF_TRACE_READ,
                 microseconds, bytes, count);
}

}  // namespace
}  // namespace handle
}  // namespace zdf

extern "C" {

int zdf_set_trace(zdf_printer* printer, zdf_trace_fn trace, void* context) {
  if (!zdf::handle::StartCall(printer)) return ZDF_E_ARGUMENT;
  printer->trace = trace;
  printer->traceContext = context;
  printer->core.GetLink().SetTrace(trace != nullptr ? &zdf::handle::PassOn : nullptr, printer);
  return ZDF_OK;
}

}  // extern "C"
