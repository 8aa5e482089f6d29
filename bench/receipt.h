// The receipt every receipt benchmark prints: a header, ten items and a
// paying closing, sent by the legacy face and, as the identical bytes, by the
// raw floor.
#ifndef ZORBIKDF_BENCH_RECEIPT_H
#define ZORBIKDF_BENCH_RECEIPT_H

#include <cstddef>
#include <string>
#include <vector>

#include "links.h"
#include "zdf.h"

namespace zdf_bench {

enum class Checks { kOneAtTheEnd, kAfterEachCommand };

// The frames of the receipt as they must reach the printer, in order; built
// here from their payloads, independently of the library.
const std::vector<std::string>& ReceiptFrames();

// The bytes one receipt moves both ways: its frames, and an ENQ and its
// status byte per check.
std::size_t ReceiptWireBytes(Checks checks);

// Sends one receipt through the legacy face; false unless every command was
// written and every check confirmed.  *calls counts the legacy calls made.
bool LegacyReceipt(Checks checks, std::size_t* calls);

// The same receipt through the handle face, with zdf_verdict as the check.
bool HandleReceipt(zdf_printer* printer, Checks checks, std::size_t* calls);

// The same bytes by write() and read() on a raw link.
bool RawReceipt(RawLink& link, Checks checks);

}  // namespace zdf_bench

#endif
