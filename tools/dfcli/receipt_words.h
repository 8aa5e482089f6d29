// The steps and outcomes of a receipt in words, as dfcli prints them and as
// its JSON names them.
#ifndef DFCLI_RECEIPT_WORDS_H
#define DFCLI_RECEIPT_WORDS_H

#include <cstddef>
#include <string>

#include "zdf.h"

namespace dfcli {

// "check", "header", "item", "closing", "card", "cancel".
const char* StepName(zdf_step step);
// "printed", "refused", "not_started", "unknown", "interrupted", "not_taken".
const char* OutcomeName(zdf_outcome outcome);
// "item 2" (item counted from 0), or the step's name.
std::string StepWhere(zdf_step step, std::size_t item);

}  // namespace dfcli

#endif
