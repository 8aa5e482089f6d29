/*
 * Turns trace callbacks into printed lines. OnBlock gathers read blocks in the Context and prints
 * them as one line when a written block arrives, so replies and commands keep their order. After
 * the last exchange Flush has to be called, or a reply still held is not printed.
 */
#include "trace_printer.h"

#include "trace_format.h"

namespace dfcli {

int TracePrinter::Attach(zdf_printer* handle, Context* context) {
  return zdf_set_trace(handle, &TracePrinter::OnBlock, context);
}

void TracePrinter::Flush(Context* context) {
  if (context->pendingRead.empty()) return;
  context->printer->Print(*context, ZDF_TRACE_READ, context->pendingTime, context->pendingRead);
  context->pendingRead.clear();
}

void TracePrinter::OnBlock(void* context, zdf_direction direction, zdf_amount timeUs, const unsigned char* bytes,
                           size_t count) {
  auto* c = static_cast<Context*>(context);
  if (direction == ZDF_TRACE_READ) {
    if (c->pendingRead.empty()) c->pendingTime = timeUs;
    c->pendingRead.append(reinterpret_cast<const char*>(bytes), count);
    return;
  }
  Flush(c);
  c->printer->Print(*c, direction, timeUs, std::string(reinterpret_cast<const char*>(bytes), count));
}

void TracePrinter::Print(const Context& context, zdf_direction direction, zdf_amount timeUs,
                         const std::string& bytes) {
  std::string line = TraceLine(context.name, direction, timeUs, reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size()) +
                     "\n";
  // The line is built before the lock is taken, so the lock covers only the output that contexts
  // sharing this printer compete for.
  std::lock_guard<std::mutex> lock(mutex_);
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace dfcli
