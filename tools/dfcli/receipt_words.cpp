/*
 * Words a failed step for people; item index 1 reads "item 2".
 */
#include "receipt_words.h"

#include "zdf_receipt_json.hpp"

namespace dfcli {

std::string StepWhere(zdf_step step, std::size_t item) {
  return step == ZDF_STEP_ITEM ? "item " + std::to_string(item + 1) : zdf::receipt_json::StepName(step);
}

}  // namespace dfcli
