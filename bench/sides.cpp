/*
 * Wraps each way of printing a receipt in connect, unit and disconnect callbacks that report
 * failure by false and an error text. The handle and raw sides pass their link between the
 * callbacks through a shared slot, so connect must come before unit. Library receipts go through
 * one counting wrapper; raw ones are not counted.
 */
#include "sides.h"

#include <memory>

#include "counting_allocator.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

// One receipt, with the allocations of its calls counted when asked.
template <typename Receipt>
bool Counted(CallCount* count, Receipt receipt) {
  // Calls still need a place to be added up, so a throwaway total takes them and the allocator
  // stays unarmed.
  if (count == nullptr) {
    std::size_t calls = 0;
    return receipt(&calls);
  }
  zdf_alloc::Arm();
  const bool ok = receipt(&count->calls);
  // Runs for a failed receipt too, and before the caller builds its error text, which therefore
  // stays uncounted.
  count->allocations += zdf_alloc::Disarm();
  return ok;
}

}  // namespace

Side LegacyReceiptSide(Port port, int readMs, Checks checks, CallCount* count) {
  Side side;
  side.connect = [port, readMs](std::string* error) { return ConnectLegacy(port, readMs, error); };
  side.unit = [checks, count](std::string* error) {
    if (Counted(count, [checks](std::size_t* calls) { return LegacyReceipt(checks, calls); })) return true;
    *error = "a command of the legacy face was not written or not confirmed";
    return false;
  };
  side.disconnect = [] { DfDisconnect(); };
  return side;
}

Side HandleReceiptSide(Port port, int readMs, Checks checks, CallCount* count) {
  // The lambdas outlive this function, so they share ownership of the slot; a reference to a local
  // would dangle.
  auto printer = std::make_shared<zdf_printer*>(nullptr);
  Side side;
  side.connect = [port, readMs, printer](std::string* error) {
    *printer = OpenHandle(port, readMs, error);
    return *printer != nullptr;
  };
  side.unit = [checks, count, printer](std::string* error) {
    if (Counted(count, [&](std::size_t* calls) { return HandleReceipt(*printer, checks, calls); })) return true;
    *error = std::string("the handle face: ") + zdf_error_message(*printer);
    return false;
  };
  side.disconnect = [printer] {
    zdf_close(*printer);
    *printer = nullptr;
  };
  return side;
}

Side RawReceiptSide(Port port, Checks checks) {
  auto link = std::make_shared<std::unique_ptr<RawLink>>();
  Side side;
  side.connect = [port, link](std::string* error) {
    *link = std::make_unique<RawLink>(RawLink::Open(port, error));
    return (*link)->Valid();
  };
  side.unit = [checks, link](std::string* error) {
    if (RawReceipt(**link, checks)) return true;
    *error = "a frame of the raw floor was not written or not confirmed";
    return false;
  };
  // Destroys the link but keeps the slot for the next connect.
  side.disconnect = [link] { link->reset(); };
  return side;
}

}  // namespace zdf_bench
