// zdf_journal_bench: the journaled receipt (zdf_print_receipt_once) against
// the plain one (zdf_print_receipt) on the same printer, dfsim unpaced on a
// pty.  The two alternate in short chunks and the ratio is taken per
// repetition, so that a change in the machine's load falls on both sides.
// Given a PostgreSQL server's socket folder, port and user, it runs the
// journal there too, through a proxy that counts the database round trips.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "interleave.h"
#include "round_trip_proxy.h"
#include "scratch_dir.h"
#include "zdf.h"
#include "zdf_journal.h"

namespace {

constexpr double kGoal = 0.8;

// Ten lines and a paying closing, as the other receipt benchmarks print.
struct BenchReceipt {
  BenchReceipt() : items(10, zdf_item{"CHLEB", "1", 'A', 350, 350, 0}) {
    receipt.items = items.data();
    receipt.item_count = items.size();
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA1";
    receipt.closing.total = 3500;
    receipt.closing.payment = 3500;
  }
  std::vector<zdf_item> items;
  zdf_receipt receipt{};
};

using Clock = std::chrono::steady_clock;

constexpr zdf_bench::Pacing kPacing{15, 20, zdf_bench::PerUnit::kMean};

struct Run {
  zdf_bench::Comparison comparison;  // the journaled receipt against the plain one
  long receipts = 0;                 // journaled
};

// false with a message when a receipt failed.
bool Compare(zdf_printer* printer, zdf_journal* journal, const char* name, Run* run) {
  BenchReceipt sample;
  zdf_bench::Side once, plain;
  once.unit = [&](std::string* error) {
    const std::string key = std::string(name) + "-" + std::to_string(run->receipts++);
    if (zdf_print_receipt_once(printer, journal, key.c_str(), &sample.receipt, nullptr, nullptr) == ZDF_OK) return true;
    *error = zdf_journal_message(journal);
    return false;
  };
  plain.unit = [&](std::string* error) {
    if (zdf_print_receipt(printer, &sample.receipt, nullptr) == ZDF_OK) return true;
    *error = zdf_error_message(printer);
    return false;
  };
  std::string error;
  if (zdf_bench::Interleave(once, plain, kPacing, &run->comparison, &error)) return true;
  std::fprintf(stderr, "zdf_journal_bench: %s: %s\n", name, error.c_str());
  return false;
}

void Print(const char* name, const Run& run, bool withGoal) {
  const std::vector<double> ratios = run.comparison.SpeedRatios();
  auto range = std::minmax_element(ratios.begin(), ratios.end());
  const double median = zdf_bench::Median(ratios);
  std::printf("%-28s plain %.3f ms  journaled %.3f ms  ratio %.2f (range %.2f-%.2f)", name,
              zdf_bench::Median(run.comparison.floorSeconds) * 1e3, zdf_bench::Median(run.comparison.caseSeconds) * 1e3,
              median, *range.first, *range.second);
  if (withGoal) std::printf("  goal >= %.1f: %s", kGoal, median >= kGoal ? "met" : "MISSED");
  std::printf("\n");
}

zdf_journal* OpenJournal(const std::string& location) {
  zdf_journal* journal = nullptr;
  if (zdf_journal_open(location.c_str(), &journal) != ZDF_OK)
    std::fprintf(stderr, "zdf_journal_bench: %s\n", zdf_journal_message(nullptr));
  return journal;
}

}  // namespace

// The journal in a fresh database on the server, through the proxy; false
// with a message when something failed.
bool PostgresRun(zdf_printer* printer, const std::string& host, const std::string& port, const std::string& user) {
  dfsim_test::ScratchDir folder;
  zdf_bench::RoundTripProxy proxy;
  std::string error;
  if (!proxy.Start(folder.Path("."), host + "/.s.PGSQL." + port, &error)) {
    std::fprintf(stderr, "zdf_journal_bench: %s\n", error.c_str());
    return false;
  }
  std::string admin = "host=" + host + " port=" + port + " user=" + user + " dbname=postgres";
  std::string database = "zdf_bench_" + std::to_string(Clock::now().time_since_epoch().count());
  std::string create = "psql -q -X -d '" + admin + "' -c 'CREATE DATABASE " + database + "'";
  if (std::system(create.c_str()) != 0) {
    std::fprintf(stderr, "zdf_journal_bench: cannot create the database (%s)\n", create.c_str());
    return false;
  }
  std::string location = "host=" + folder.Path(".") + " port=5432 user=" + user + " dbname=" + database;
  zdf_journal* journal = OpenJournal(location);
  Run pg;
  bool ok = journal != nullptr;
  long before = proxy.RoundTrips();
  if (ok && (ok = Compare(printer, journal, "postgresql", &pg))) {
    Print("receipts/pty/postgresql", pg, false);
    std::printf("%-28s %.1f database round trips per receipt (of ten lines)\n", "receipts/pty/postgresql",
                static_cast<double>(proxy.RoundTrips() - before) / static_cast<double>(pg.receipts));
  }
  zdf_journal_close(journal);
  std::string drop = "psql -q -X -d '" + admin + "' -c 'DROP DATABASE " + database + " WITH (FORCE)'";
  if (std::system(drop.c_str()) != 0) std::fprintf(stderr, "zdf_journal_bench: cannot drop %s\n", database.c_str());
  return ok;
}

int main(int argc, char** argv) {
  dfsim_test::DfsimProcess sim({"--pty"});
  zdf_printer* printer = nullptr;
  if (zdf_open_serial(sim.PtyPath().c_str(), 2000, 0, &printer) != ZDF_OK) {
    std::fprintf(stderr, "zdf_journal_bench: %s\n", zdf_error_message(nullptr));
    return 1;
  }
  int failures = 0;
  dfsim_test::ScratchDir dir;
  zdf_journal* journal = OpenJournal(dir.Path("bench.db"));
  Run sqlite;
  if (journal == nullptr || !Compare(printer, journal, "sqlite", &sqlite)) {
    ++failures;
  } else {
    Print("receipts/pty/sqlite journal", sqlite, true);
  }
  zdf_journal_close(journal);
  if (argc == 4 && !PostgresRun(printer, argv[1], argv[2], argv[3])) ++failures;
  zdf_close(printer);
  return failures == 0 ? 0 : 1;
}
