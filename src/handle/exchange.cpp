/*
 * Turns an exchange with the printer into a ZDF result and a message on the handle. Once a query
 * is written, ReadReply collects the frame within CallDeadline and unframes it, and the query's
 * parser then reads the body; the first step that fails ends the exchange. After a command,
 * AfterCommand goes on to Verdict if the handle wants verdicts, and Verdict sends the error number
 * query when the status shows a refusal. The reply's buffer stays the caller's throughout.
 */
#include "handle/exchange.h"

#include <cstdio>

#include "handle/descriptions.h"
#include "protocol/query_limits.h"
#include "protocol/timed_reply.h"

namespace zdf {
namespace handle {
namespace {

constexpr std::uint32_t kDeadlineInReadTimeouts = 4;

// A count of zero or less is shown as an empty text, so the cast to size_t never sees a negative
// number.
void ShowReply(const std::uint8_t* bytes, std::int32_t count, char* out, std::size_t size) {
  Escape(bytes, count > 0 ? static_cast<std::size_t>(count) : 0, out, size);
}

}  // namespace

// The handle's own deadline wins; zero means none was set, and four read time-outs are used
// instead. A read time-out of 5000 ms gives 20000 ms, unless kLongestDeadlineMs is lower.
std::uint32_t CallDeadline(const zdf_printer* printer) {
  if (printer->deadlineMs != 0) return printer->deadlineMs;
  // Four long read time-outs would not fit 32 bits: the longest deadline
  // there is stands in for them.
  const std::uint64_t fourReads =
      static_cast<std::uint64_t>(kDeadlineInReadTimeouts) * printer->core.GetLink().ReadTimeoutMs();
  return fourReads > kLongestDeadlineMs ? kLongestDeadlineMs : static_cast<std::uint32_t>(fourReads);
}

int ReadReply(zdf_printer* printer, const char* what, strict::CheckSum sum, Reply* reply) {
  const std::uint32_t deadline = CallDeadline(printer);
  // reply->count is used on the failure paths too: it separates silence from a reply that broke
  // off, and tells how many bytes to show.
  TimedRead read = ReadFrameWithin(printer->core.GetLink(), reply->bytes, reply->limit, deadline, &reply->count);
  if (read == TimedRead::kLinkFailed) {
    if (reply->count == 0) return LinkFailure(printer, what);
    // A reply cut off half-way: the link says why, the message shows how far it came.
    int code = LinkFailure(printer, what);
    // Comes after LinkFailure, because the bytes are appended to the message it leaves.
    char shown[256];
    ShowReply(reply->bytes, reply->count, shown, sizeof shown);
    printer->message.Append(" (after %d bytes: %s)", static_cast<int>(reply->count), shown);
    return code;
  }
  if (read == TimedRead::kDeadline && reply->count == 0) {
    return Fail(printer, ZDF_E_NO_REPLY, "%s: no answer to %s within the call's deadline of %u ms", TargetName(printer),
                what, static_cast<unsigned>(deadline));
  }
  // Some bytes came but no whole frame. The code is the same as for silence, so only the message
  // tells the two apart.
  if (read == TimedRead::kDeadline) {
    char shown[256];
    ShowReply(reply->bytes, reply->count, shown, sizeof shown);
    return Fail(printer, ZDF_E_NO_REPLY, "%s: the answer to %s did not end within %u ms (%d bytes: %s)",
                TargetName(printer), what, static_cast<unsigned>(deadline), static_cast<int>(reply->count), shown);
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
  ShowReply(reply.bytes, reply.count, shown, sizeof shown);
  return Fail(printer, ZDF_E_MALFORMED_REPLY, "%s: malformed answer to %s: %s; the answer: %s", TargetName(printer),
              what, problem.text, shown);
}

int ErrorNumber(zdf_printer* printer, int* number) {
  static const char kWhat[] = "\"0#n\"";
  // Two bytes more than the limit, as Reply requires of its buffer.
  std::uint8_t bytes[reply_limit::kErrorNumber + 2];
  Reply reply{bytes, reply_limit::kErrorNumber, 0, {}};
  return FinishQuery(printer, kWhat, printer->core.SendErrorNumberQuery(), strict::CheckSum::kStandard, &reply,
                     [number](const strict::Body& body, strict::Problem* problem) {
                       return strict::ReadErrorNumber(body, number, problem);
                     });
}

int Verdict(zdf_printer* printer, const char* what) {
  // Named for a message only: a verdict that comes formats nothing.
  char enquiry[96];
  auto named = [&enquiry, what] {
    std::snprintf(enquiry, sizeof enquiry, "ENQ after %s", what);
    return enquiry;
  };
  // The command just went out over this connection; a verdict that comes
  // over another one (the link reconnected to write the ENQ) is the verdict
  // on nothing the printer got whole, and says nothing about this command.
  const Link& link = printer->core.GetLink();
  // Taken before the ENQ and compared before enquired is looked at, so a new connection is
  // reported as an unknown verdict even if the ENQ itself failed on it.
  const std::uint32_t connection = link.Connections();
  std::uint8_t status = 0;
  const bool enquired = printer->core.Enquire(&status);
  if (link.Connections() != connection) {
    return Fail(printer, ZDF_E_NO_REPLY, "%s: the connection was lost after %s and made anew; its verdict is unknown",
                TargetName(printer), what);
  }
  if (!enquired) return LinkFailure(printer, named());
  strict::Problem problem{};
  std::uint8_t nibble = 0;
  if (!strict::StatusNibble(status, &nibble, &problem)) {
    return Fail(printer, ZDF_E_MALFORMED_REPLY, "%s: malformed answer to %s: %s", TargetName(printer), named(),
                problem.text);
  }
  constexpr std::uint8_t kExecuted = 0x04;
  // Only this bit decides: a nibble of 0x05 means executed, 0x03 means refused and leads to the
  // error number query.
  if ((nibble & kExecuted) != 0) return ZDF_OK;
  int number = 0;
  int result = ErrorNumber(printer, &number);
  // If the number cannot be read, that failure is returned in place of ZDF_E_REFUSED, and
  // printerError is not set here.
  if (result != ZDF_OK) return result;
  printer->printerError = number;
  return Fail(printer, ZDF_E_REFUSED, "the printer refused %s: error %d: %s", what, number, DescriptionUtf8(number));
}

// A legacyResult of zero means the command failed on the link, so no verdict is asked. With
// verdicts off, ZDF_OK does not tell whether the printer accepted the command.
int AfterCommand(zdf_printer* printer, int legacyResult, const char* what) {
  if (legacyResult == 0) return LinkFailure(printer, what);
  return printer->verdicts ? Verdict(printer, what) : ZDF_OK;
}

}  // namespace handle
}  // namespace zdf
