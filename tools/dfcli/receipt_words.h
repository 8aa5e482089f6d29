// Where a receipt stopped, in dfcli's words.
#ifndef DFCLI_RECEIPT_WORDS_H
#define DFCLI_RECEIPT_WORDS_H

#include <cstddef>
#include <string>

#include "zdf.h"

namespace dfcli {

// "item 2" (item counted from 0), or the step's name as the receipt codec
// gives it.
std::string StepWhere(zdf_step step, std::size_t item);

}  // namespace dfcli

#endif
