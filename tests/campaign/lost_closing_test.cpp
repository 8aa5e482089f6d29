// A receipt whose closing frame never reaches the printer whole, while the
// ENQ after it does: the printer's verdict then answers the item line before
// it.  Through a serial-port server of the test's own (over TCP, and as the
// far end of a pty) that drops exactly the closing, or garbles its ESC, the
// handle face must never report the receipt printed, and printing it again
// must leave exactly one receipt on dfsim's paper.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "dfsim_process.h"
#include "faulty_line.h"
#include "zdf.h"

namespace zdf_campaign {
namespace {

using Fault = FaultyLine::ClosingFault;
using Front = FaultyLine::Front;

struct TwoItems {
  zdf_item items[2] = {{"CHLEB", "2", 'A', 350, 700, 0}, {"MLEKO", "1", 'B', 229, 229, 0}};
  zdf_receipt receipt{};
  TwoItems() {
    receipt.items = items;
    receipt.item_count = 2;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA";
    receipt.closing.payment = 1000;
    receipt.closing.total = 929;
  }
};

class LostClosing : public ::testing::TestWithParam<std::tuple<Front, Fault>> {};

TEST_P(LostClosing, IsNeverPrintedAndARetryPrintsItOnce) {
  const Front front = std::get<0>(GetParam());
  dfsim_test::DfsimProcess sim({"--pty"});
  FaultyLine line(front, sim.PtyPath(), FaultyLine::kNever);
  line.SetClosingFault(std::get<1>(GetParam()));
  zdf_printer* printer = nullptr;
  const int opened = front == Front::kPty ? zdf_open_serial(line.DevicePath().c_str(), 1000, 0, &printer)
                                          : zdf_open_tcp("127.0.0.1", static_cast<unsigned>(line.Port()), 1000, 0,
                                                         &printer);
  ASSERT_EQ(opened, ZDF_OK) << zdf_error_message(nullptr);

  TwoItems r;
  zdf_receipt_result result{};
  EXPECT_EQ(zdf_print_receipt(printer, &r.receipt, &result), ZDF_E_NOT_TAKEN) << zdf_error_message(printer);
  EXPECT_TRUE(line.ClosingFaultDone());
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_TAKEN) << zdf_error_message(printer);
  EXPECT_EQ(result.step, ZDF_STEP_CLOSING);
  const std::string message = zdf_error_message(printer);
  EXPECT_NE(message.find("shows the receipt still open"), std::string::npos) << message;
  EXPECT_NE(message.find("the receipt was cancelled"), std::string::npos) << message;
  EXPECT_EQ(dfsim_test::PrintedReceipts(sim), 0) << sim.Paper();

  EXPECT_EQ(zdf_print_receipt(printer, &r.receipt, &result), ZDF_OK) << zdf_error_message(printer);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_PRINTED);
  EXPECT_EQ(dfsim_test::PrintedReceipts(sim), 1) << sim.Paper();
  zdf_close(printer);
}

INSTANTIATE_TEST_SUITE_P(Lines, LostClosing,
                         ::testing::Combine(::testing::Values(Front::kPty, Front::kTcp),
                                            ::testing::Values(Fault::kDrop, Fault::kGarbleEsc)),
                         [](const ::testing::TestParamInfo<LostClosing::ParamType>& line) {
                           return std::string(std::get<0>(line.param) == Front::kPty ? "Pty" : "Tcp") +
                                  (std::get<1>(line.param) == Fault::kDrop ? "Dropped" : "Garbled");
                         });

}  // namespace
}  // namespace zdf_campaign
