// The lost closing again, now through the journal's print-once: the closing
// frame dropped or its ESC garbled on the way, the ENQ after it passed.  The
// journal must keep the key as not taken (neither printed nor in doubt: the
// printer's status showed it), and printing the key again must put exactly
// one receipt on dfsim's paper.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "dfsim_process.h"
#include "faulty_line.h"
#include "scratch_dir.h"
#include "zdf.h"
#include "zdf_journal.h"

namespace zdf_campaign {
namespace {

using Fault = FaultyLine::ClosingFault;
using Front = FaultyLine::Front;

constexpr const char* kKey = "till-1/receipt-1";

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

// The key's state as the journal keeps it, or -1 when it has no entry.
int StateOf(zdf_journal* journal) {
  int state = -1;
  zdf_journal_show(
      journal, kKey,
      [](void* context, const zdf_journal_entry* entry) {
        *static_cast<int*>(context) = entry->state;
        return 0;
      },
      nullptr, &state);
  return state;
}

class LostClosingOnce : public ::testing::TestWithParam<std::tuple<Front, Fault>> {};

TEST_P(LostClosingOnce, KeepsTheKeyPrintableAndARetryPrintsItOnce) {
  const Front front = std::get<0>(GetParam());
  dfsim_test::DfsimProcess sim({"--pty"});
  FaultyLine line(front, sim.PtyPath(), FaultyLine::kNever);
  line.SetClosingFault(std::get<1>(GetParam()));
  zdf_printer* printer = nullptr;
  const int opened = front == Front::kPty ? zdf_open_serial(line.DevicePath().c_str(), 1000, 0, &printer)
                                          : zdf_open_tcp("127.0.0.1", static_cast<unsigned>(line.Port()), 1000, 0,
                                                         &printer);
  ASSERT_EQ(opened, ZDF_OK) << zdf_error_message(nullptr);
  dfsim_test::ScratchDir dir;
  zdf_journal* journal = nullptr;
  ASSERT_EQ(zdf_journal_open(dir.Path("receipts.db").c_str(), &journal), ZDF_OK) << zdf_journal_message(nullptr);

  TwoItems r;
  zdf_receipt_result result{};
  int already = -1;
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, kKey, &r.receipt, &result, &already), ZDF_E_NOT_TAKEN)
      << zdf_journal_message(journal) << " / " << zdf_error_message(printer);
  EXPECT_TRUE(line.ClosingFaultDone());
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_NOT_TAKEN) << zdf_error_message(printer);
  EXPECT_EQ(already, 0);
  EXPECT_EQ(dfsim_test::PrintedReceipts(sim), 0) << sim.Paper();
  EXPECT_EQ(StateOf(journal), ZDF_JOURNAL_NOT_TAKEN) << "neither printed nor in doubt: the printer showed it";

  EXPECT_EQ(zdf_print_receipt_once(printer, journal, kKey, &r.receipt, &result, &already), ZDF_OK)
      << zdf_journal_message(journal) << " / " << zdf_error_message(printer);
  EXPECT_EQ(already, 0);
  EXPECT_EQ(result.outcome, ZDF_RECEIPT_PRINTED);
  EXPECT_EQ(StateOf(journal), ZDF_JOURNAL_PRINTED);
  EXPECT_EQ(zdf_print_receipt_once(printer, journal, kKey, &r.receipt, &result, &already), ZDF_OK)
      << zdf_journal_message(journal);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(dfsim_test::PrintedReceipts(sim), 1) << sim.Paper();
  zdf_journal_close(journal);
  zdf_close(printer);
}

INSTANTIATE_TEST_SUITE_P(Lines, LostClosingOnce,
                         ::testing::Combine(::testing::Values(Front::kPty, Front::kTcp),
                                            ::testing::Values(Fault::kDrop, Fault::kGarbleEsc)),
                         [](const ::testing::TestParamInfo<LostClosingOnce::ParamType>& line) {
                           return std::string(std::get<0>(line.param) == Front::kPty ? "Pty" : "Tcp") +
                                  (std::get<1>(line.param) == Fault::kDrop ? "Dropped" : "Garbled");
                         });

}  // namespace
}  // namespace zdf_campaign
