// Prints the frame trace of the handles to standard error, one whole line at
// a time even when several printers trace at once.  Reply bytes that arrive
// one after another make one line, stamped with the time of the first: a
// reply reads as the block it is, however the link hands it over.
#ifndef DFCLI_TRACE_PRINTER_H
#define DFCLI_TRACE_PRINTER_H

#include <cstdio>
#include <mutex>
#include <string>

#include "zdf.h"

namespace dfcli {

class TracePrinter {
 public:
  explicit TracePrinter(std::FILE* out) : out_(out) {}

  // One printer's trace; it must outlive the handle's use.
  struct Context {
    TracePrinter* printer;
    std::string name;
    std::string pendingRead;
    zdf_amount pendingTime = 0;
  };
  // Turns the trace of handle on.
  static int Attach(zdf_printer* handle, Context* context);
  // Prints the reply bytes still held.
  static void Flush(Context* context);

 private:
  static void OnBlock(void* context, zdf_direction direction, zdf_amount timeUs, const unsigned char* bytes,
                      size_t count);
  void Print(const Context& context, zdf_direction direction, zdf_amount timeUs, const std::string& bytes);
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace dfcli

#endif
