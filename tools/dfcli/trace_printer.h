// Prints the frame trace of the handles to standard error, one whole line at
// a time even when several printers trace at once.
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
  // Turns the trace of printer on, naming it name.  The context must outlive
  // the handle's use.
  struct Context {
    TracePrinter* printer;
    std::string name;
  };
  static int Attach(zdf_printer* handle, Context* context);

 private:
  static void OnBlock(void* context, zdf_direction direction, zdf_amount timeUs, const unsigned char* bytes,
                      size_t count);
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace dfcli

#endif
