// Many printers in one process: four handles on four dfsim instances (two
// over a pty, two over TCP), each driven by a thread of its own, all at once.
// Every receipt must come out whole and in order on its own simulator's
// paper, and nothing of another thread's receipts may appear there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dfsim_process.h"
#include "zdf.h"

namespace {

using dfsim_test::DfsimProcess;

constexpr int kPrinters = 4;
constexpr int kReceipts = 6;

std::string ItemName(int printer, int receipt, int item) {
  return "P" + std::to_string(printer) + " R" + std::to_string(receipt) + " I" + std::to_string(item);
}

// Prints kReceipts receipts of two items each; false, with the reason, at
// the first that did not print.
bool PrintAll(zdf_printer* printer, int index, std::string* failure) {
  for (int r = 0; r < kReceipts; ++r) {
    std::string names[2] = {ItemName(index, r, 0), ItemName(index, r, 1)};
    zdf_item items[2] = {{names[0].c_str(), "1", 'A', 100 + r, 100 + r, 0},
                         {names[1].c_str(), "2", 'B', 50, 100, 0}};
    zdf_receipt receipt{};
    receipt.items = items;
    receipt.item_count = 2;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA";
    receipt.closing.total = 200 + r;
    receipt.closing.payment = 1000;
    zdf_receipt_result result{};
    if (zdf_print_receipt(printer, &receipt, &result) != ZDF_OK || result.outcome != ZDF_RECEIPT_PRINTED) {
      *failure = "receipt " + std::to_string(r) + ": " + zdf_error_message(printer);
      return false;
    }
    zdf_fiscal_status status{};
    if (zdf_fiscal_status_query(printer, &status) != ZDF_OK || status.counter != r + 1) {
      *failure = "status after receipt " + std::to_string(r) + ": " + zdf_error_message(printer);
      return false;
    }
  }
  return true;
}

TEST(ManyPrinters, FourThreadsFourPrintersEveryReceiptWholeAndInOrder) {
  std::vector<std::unique_ptr<DfsimProcess>> sims;
  std::vector<zdf_printer*> printers(kPrinters, nullptr);
  for (int i = 0; i < kPrinters; ++i) {
    const bool tcp = i % 2 == 1;
    sims.push_back(std::make_unique<DfsimProcess>(tcp ? std::vector<std::string>{"--tcp", "0"}
                                                      : std::vector<std::string>{"--pty"}));
  }
  for (int i = 0; i < kPrinters; ++i) {
    int opened = i % 2 == 1 ? zdf_open_tcp("127.0.0.1", static_cast<unsigned>(sims[i]->TcpPort()), 2000, 0, &printers[i])
                            : zdf_open_serial(sims[i]->PtyPath().c_str(), 2000, 0, &printers[i]);
    ASSERT_EQ(opened, ZDF_OK) << zdf_error_message(nullptr);
  }

  std::vector<std::string> failures(kPrinters);
  std::vector<int> printed(kPrinters, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kPrinters; ++i) {
    threads.emplace_back([&, i] { printed[i] = PrintAll(printers[i], i, &failures[i]) ? 1 : 0; });
  }
  for (std::thread& t : threads) t.join();
  for (zdf_printer* p : printers) zdf_close(p);

  for (int i = 0; i < kPrinters; ++i) {
    SCOPED_TRACE("printer " + std::to_string(i));
    EXPECT_EQ(printed[i], 1) << failures[i];
    const std::string paper = sims[i]->Paper();
    std::size_t at = 0;
    for (int r = 0; r < kReceipts; ++r) {
      // The receipt's lines in their order: opening, both items, total, end.
      const std::size_t opening = paper.find("PARAGON NIEFISKALNY", at);
      const std::size_t first = paper.find(ItemName(i, r, 0) + "\n", at);
      const std::size_t second = paper.find(ItemName(i, r, 1) + "\n", at);
      const std::size_t total = paper.find("SUMA PLN", at);
      const std::size_t end = paper.find("NIEFISKALNY\n====", at);
      ASSERT_NE(end, std::string::npos) << "receipt " << r << "\n" << paper;
      EXPECT_TRUE(opening < first && first < second && second < total && total < end)
          << "receipt " << r << "\n" << paper;
      at = end + 1;
    }
    EXPECT_EQ(paper.find("PARAGON NIEFISKALNY", at), std::string::npos) << "a receipt too many\n" << paper;
    for (int other = 0; other < kPrinters; ++other) {
      if (other != i) {
        EXPECT_EQ(paper.find("P" + std::to_string(other) + " R"), std::string::npos) << paper;
      }
    }
  }
}

}  // namespace
