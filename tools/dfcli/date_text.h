// Dates and times on the command line: 2026-12-22, 2026-12-22T10:20[:30],
// "2026-12-22 10:20", and "now".
#ifndef DFCLI_DATE_TEXT_H
#define DFCLI_DATE_TEXT_H

#include <string>

#include "zdf.h"

namespace dfcli {

// Throw InputError naming field for text that is not a real date or time of
// the years 2000 to 2099.
zdf_date ParseDate(const std::string& text, const std::string& field);
zdf_datetime ParseDateTime(const std::string& text, const std::string& field);
// The computer's local time, to the second.
zdf_datetime LocalNow();

std::string FormatDate(const zdf_date& date);
std::string FormatDateTime(const zdf_datetime& when);  // "2026-12-22 10:20:00"

}  // namespace dfcli

#endif
