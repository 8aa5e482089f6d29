/*
 * Turns microseconds since 1970 into the local calendar day, using the Windows localtime_s, which
 * takes the result first.
 */
#include <ctime>

#include "local_day.h"

namespace zdfd {

std::string LocalDay(zdf_amount unixMicroseconds) {
  std::time_t seconds = static_cast<std::time_t>(unixMicroseconds / 1000000);
  std::tm parts{};
  localtime_s(&parts, &seconds);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

}  // namespace zdfd
