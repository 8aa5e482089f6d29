// The fixed query frames on their own, for a caller that reads the reply
// itself: the same bytes the legacy queries write.
#include "core/printer.h"
#include "protocol/frame.h"

namespace zdf {

int FiscalPrinter::SendClockQuery() { return link_.WriteBlock(kClockQuery, FixedLength(kClockQuery)); }

int FiscalPrinter::SendIdentityQuery() { return link_.WriteBlock(kIdentityQuery, FixedLength(kIdentityQuery)); }

int FiscalPrinter::SendStatusQuery() { return link_.WriteBlock(kStatusQuery, FixedLength(kStatusQuery)); }

int FiscalPrinter::SendErrorNumberQuery() {
  return link_.WriteBlock(kErrorNumberQuery, FixedLength(kErrorNumberQuery));
}

}  // namespace zdf
