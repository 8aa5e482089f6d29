// The texts of the handle face: result codes, the version, messages and the
// printer's error descriptions.
#include "handle/descriptions.h"
#include "handle/printer_handle.h"

extern "C" {

// Gives a fixed text for a result code without needing a handle. The strings are literals, so the
// caller must not free or change them, and a code not listed still gets a text, not null.
const char* zdf_result_text(int result) {
  switch (result) {
    case ZDF_OK:
      return "success";
    case ZDF_E_ARGUMENT:
      return "invalid argument";
    case ZDF_E_NOT_CONNECTED:
      return "not connected";
    case ZDF_E_NO_DEVICE:
      return "no such device";
    case ZDF_E_BUSY:
      return "device busy";
    case ZDF_E_NOT_TERMINAL:
      return "not a serial device";
    case ZDF_E_OPEN:
      return "cannot open";
    case ZDF_E_UNKNOWN_HOST:
      return "unknown host";
    case ZDF_E_CONNECTION_REFUSED:
      return "connection refused";
    case ZDF_E_CONNECT_TIMEOUT:
      return "connection timed out";
    case ZDF_E_WRITE:
      return "write failed";
    case ZDF_E_WRITE_TIMEOUT:
      return "write timed out";
    case ZDF_E_NO_REPLY:
      return "no reply";
    case ZDF_E_MALFORMED_REPLY:
      return "malformed reply";
    case ZDF_E_REFUSED:
      return "refused by the printer";
    case ZDF_E_NO_MEMORY:
      return "out of memory";
    case ZDF_E_UNSUPPORTED:
      return "not supported";
    case ZDF_E_STOPPED:
      return "stopped by the observer";
    case ZDF_E_IN_DOUBT:
      return "receipt in doubt";
    case ZDF_E_KEY_CONFLICT:
      return "key used for another receipt";
    case ZDF_E_JOURNAL:
      return "journal unusable";
    case ZDF_E_NO_SUCH_KEY:
      return "no such key";
    case ZDF_E_UNRECORDED:
      return "outcome not recorded";
    case ZDF_E_NOT_TAKEN:
      return "closing not taken";
    default:
      return "unknown result";
  }
}

const char* zdf_version(void) { return ZDF_VERSION_STRING; }

// A null handle selects the thread's message, where calls without a printer, such as
// zdf_item_gross, leave their reason. The pointer leads to the message's own text, so copy it if
// it has to outlast the next call that writes a message.
const char* zdf_error_message(const zdf_printer* printer) {
  return printer != nullptr ? printer->message.text : zdf::handle::ThreadMessage().text;
}

// A null handle gives 0, so 0 alone does not show that a printer was asked.
int zdf_printer_error(const zdf_printer* printer) { return printer != nullptr ? printer->printerError : 0; }

const char* zdf_describe(int printer_error) { return zdf::handle::DescriptionUtf8(printer_error); }

// Without a handle the name is an empty string, so the result can be printed without a null test.
const char* zdf_printer_name(const zdf_printer* printer) { return printer != nullptr ? printer->name : ""; }

}  // extern "C"
