// The calendar day of a moment in the machine's local time, as a shop counts
// its days: "2026-12-25".
#ifndef ZDFD_LOCAL_DAY_H
#define ZDFD_LOCAL_DAY_H

#include <string>

#include "zdf.h"

namespace zdfd {

std::string LocalDay(zdf_amount unixMicroseconds);

}  // namespace zdfd

#endif
