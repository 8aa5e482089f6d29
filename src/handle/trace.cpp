// The frame trace of a handle.  The link does not yet hand its blocks to a
// callback, so the trace is not available in this build.
#include "handle/printer_handle.h"

extern "C" {

int zdf_set_trace(zdf_printer* printer, zdf_trace_fn trace, void* context) {
  if (!zdf::handle::Begin(printer)) return ZDF_E_ARGUMENT;
  (void)trace;
  (void)context;
  return zdf::handle::Fail(printer, ZDF_E_UNSUPPORTED, "the frame trace is not available in this build yet");
}

}  // extern "C"
