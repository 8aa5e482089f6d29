// The handle face's side of an exchange with the printer: reading a reply
// within the handle's deadline and unframing it strictly, and the message a
// reply that breaks its layout leaves (the reply shown escaped, and what was
// wrong with it).
#ifndef ZORBIKDF_HANDLE_EXCHANGE_H
#define ZORBIKDF_HANDLE_EXCHANGE_H

#include <cstddef>
#include <cstdint>

#include "handle/printer_handle.h"
#include "protocol/strict_reply.h"

namespace zdf {
namespace handle {

struct Reply {
  std::uint8_t* bytes;  // limit + 2 bytes of the caller's
  std::int32_t limit;
  std::int32_t count;
  strict::Body body;
};

// Reads the reply to what into reply->bytes and unframes it: ZDF_OK, or the
// link's failure, ZDF_E_NO_REPLY at the deadline, ZDF_E_MALFORMED_REPLY.
int ReadReply(zdf_printer* printer, const char* what, strict::CheckSum sum, Reply* reply);

// ZDF_E_MALFORMED_REPLY with the reply and the problem in the message.
int Malformed(zdf_printer* printer, const char* what, const Reply& reply, const strict::Problem& problem);

// A query's whole exchange once its frame went out (sent is the result of
// writing it): the reply read and unframed, then read by parse(body,
// problem), which says false for a reply out of its layout.
template <typename Parse>
int FinishQuery(zdf_printer* printer, const char* what, int sent, strict::CheckSum sum, Reply* reply, Parse parse) {
  if (!sent) return LinkFailure(printer, what);
  int result = ReadReply(printer, what, sum, reply);
  if (result != ZDF_OK) return result;
  strict::Problem problem{};
  if (!parse(reply->body, &problem)) return Malformed(printer, what, *reply, problem);
  return ZDF_OK;
}

// The deadline of a whole reply on this handle, in ms.
std::uint32_t CallDeadline(const zdf_printer* printer);

}  // namespace handle
}  // namespace zdf

#endif
