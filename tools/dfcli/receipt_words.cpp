#include "receipt_words.h"

namespace dfcli {

const char* StepName(zdf_step step) {
  switch (step) {
    case ZDF_STEP_CHECK: return "check";
    case ZDF_STEP_HEADER: return "header";
    case ZDF_STEP_ITEM: return "item";
    case ZDF_STEP_CLOSING: return "closing";
    case ZDF_STEP_CARD: return "card";
    case ZDF_STEP_CANCEL: return "cancel";
  }
  return "step";
}

const char* OutcomeName(zdf_outcome outcome) {
  switch (outcome) {
    case ZDF_RECEIPT_PRINTED: return "printed";
    case ZDF_RECEIPT_REFUSED: return "refused";
    case ZDF_RECEIPT_NOT_STARTED: return "not_started";
    case ZDF_RECEIPT_UNKNOWN: return "unknown";
    case ZDF_RECEIPT_INTERRUPTED: return "interrupted";
    case ZDF_RECEIPT_NOT_TAKEN: return "not_taken";
  }
  return "unknown";
}

std::string StepWhere(zdf_step step, std::size_t item) {
  return step == ZDF_STEP_ITEM ? "item " + std::to_string(item + 1) : StepName(step);
}

}  // namespace dfcli
