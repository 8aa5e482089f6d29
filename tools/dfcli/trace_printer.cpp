#include "trace_printer.h"

#include "trace_format.h"

namespace dfcli {

int TracePrinter::Attach(zdf_printer* handle, Context* context) {
  return zdf_set_trace(handle, &TracePrinter::OnBlock, context);
}

void TracePrinter::OnBlock(void* context, zdf_direction direction, zdf_amount timeUs, const unsigned char* bytes,
                           size_t count) {
  auto* c = static_cast<Context*>(context);
  std::string line = TraceLine(c->name, direction, timeUs, bytes, count) + "\n";
  std::lock_guard<std::mutex> lock(c->printer->mutex_);
  std::fputs(line.c_str(), c->printer->out_);
  std::fflush(c->printer->out_);
}

}  // namespace dfcli
