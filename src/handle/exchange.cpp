#include "handle/exchange.h"

#include <cstdio>

#include "handle/descriptions.h"
#include "protocol/query_limits.h"
#include "protocol/timed_reply.h"

namespace zdf {
namespace handle {
namespace {

constexpr std::uint32_t kDeadlineInReadTimeouts = 4;

void Shown(const std::uint8_t* bytes, std::int32_t count, char* out, std::size_t size) {
  Escape(bytes, count > 0 ? static_cast<std::size_t>(count) : 0, out, size);
}

}  // namespace

std::uint32_t CallDeadline(const zdf_printer* printer) {
  if (printer->deadlineMs != 0) return printer->deadlineMs;
  return kDeadlineInReadTimeouts * printer->core.GetLink().ReadTimeoutMs();
}

int ReadReply(zdf_printer* printer, const char* what, strict::CheckSum sum, Reply* reply) {
  const std::uint32_t deadline = CallDeadline(printer);
  TimedRead read = ReadFrameWithin(printer->core.GetLink(), reply->bytes, reply->limit, deadline, &reply->count);
  if (read == TimedRead::kLinkFailed) {
    if (reply->count == 0) return LinkFailure(printer, what);
    // A reply cut off half-way: the link says why, the message shows how far it came.
    int code = LinkFailure(printer, what);
    char shown[256];
    Shown(reply->bytes, reply->count, shown, sizeof shown);
    printer->message.Append(" (after %d bytes: %s)", static_cast<int>(reply->count), shown);
    return code;
  }
  if (read == TimedRead::kDeadline) {
    char shown[256];
    Shown(reply->bytes, reply->count, shown, sizeof shown);
    return Fail(printer, ZDF_E_NO_REPLY, "%s: the answer to %s did not end within %u ms (%d bytes: %s)",
                Place(printer), what, static_cast<unsigned>(deadline), static_cast<int>(reply->count), shown);
  }
  strict::Problem problem{};
  if (!strict::Unframe(reply->bytes, static_cast<std::size_t>(reply->count), static_cast<std::size_t>(reply->limit),
                       sum, &reply->body, &problem)) {
    return Malformed(printer, what, *reply, problem);
  }
  return ZDF_OK;
}

int Malformed(zdf_printer* printer, const char* what, const Reply& reply, const strict::Problem& problem) {
  char shown[300];
  Shown(reply.bytes, reply.count, shown, sizeof shown);
  return Fail(printer, ZDF_E_MALFORMED_REPLY, "%s: malformed answer to %s: %s; the answer: %s", Place(printer), what,
              problem.text, shown);
}

int ErrorNumber(zdf_printer* printer, int* number) {
  static const char kWhat[] = "\"0#n\"";
  std::uint8_t bytes[reply_limit::kErrorNumber + 2];
  Reply reply{bytes, reply_limit::kErrorNumber, 0, {}};
  return Answer(printer, kWhat, printer->core.SendErrorNumberQuery(), strict::CheckSum::kStandard, &reply,
                [number](const strict::Body& body, strict::Problem* problem) {
                  return strict::ReadErrorNumber(body, number, problem);
                });
}

int Verdict(zdf_printer* printer, const char* what) {
  char enquiry[96];
  std::snprintf(enquiry, sizeof enquiry, "ENQ after %s", what);
  // The command just went out over this connection; a verdict that comes
  // over another one (the link reconnected to write the ENQ) is the verdict
  // on nothing the printer got whole, and says nothing about this command.
  const Link& link = printer->core.GetLink();
  const std::uint32_t connection = link.Connections();
  std::uint8_t status = 0;
  const bool enquired = printer->core.Enquire(&status);
  if (link.Connections() != connection) {
    return Fail(printer, ZDF_E_NO_REPLY, "%s: the connection was lost after %s and made anew; its verdict is unknown",
                Place(printer), what);
  }
  if (!enquired) return LinkFailure(printer, enquiry);
  strict::Problem problem{};
  std::uint8_t nibble = 0;
  if (!strict::StatusNibble(status, &nibble, &problem)) {
    return Fail(printer, ZDF_E_MALFORMED_REPLY, "%s: malformed answer to %s: %s", Place(printer), enquiry,
                problem.text);
  }
  constexpr std::uint8_t kExecuted = 0x04;
  if ((nibble & kExecuted) != 0) return ZDF_OK;
  int number = 0;
  int result = ErrorNumber(printer, &number);
  if (result != ZDF_OK) return result;
  printer->printerError = number;
  return Fail(printer, ZDF_E_REFUSED, "the printer refused %s: error %d: %s", what, number, DescriptionUtf8(number));
}

int AfterCommand(zdf_printer* printer, int legacyResult, const char* what) {
  if (legacyResult == 0) return LinkFailure(printer, what);
  return printer->verdicts ? Verdict(printer, what) : ZDF_OK;
}

}  // namespace handle
}  // namespace zdf
