// The journal is durable where the guarantee needs it and nowhere else: a
// receipt costs the same few syncs whether it has one line or a hundred.
// The syncs are counted by an SQLite VFS of the test's own, wrapped around
// the default one and made the default, which the journal's connection
// then uses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>

#include "journal_fixture.h"

namespace journal_test {
namespace {

// Rises with every sync of every file opened through the counting VFS, so a cost is the difference
// between two readings.
std::atomic<int> syncs{0};
sqlite3_vfs* real = nullptr;

// SQLite knows this object only as a sqlite3_file pointer. The base must stay the first member, or
// the cast in Inner would read the wrong memory.
struct CountingFile {
  sqlite3_file base;
  sqlite3_file* inner;
};

sqlite3_file* Inner(sqlite3_file* file) { return reinterpret_cast<CountingFile*>(file)->inner; }

// Each forwarder passes on the inner file and never the wrapper, because the default VFS takes its
// argument for its own, larger structure.
int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); }
int Sync(sqlite3_file* f, int flags) {
  // Counted before the call, so a sync that fails counts too.
  ++syncs;
  return Inner(f)->pMethods->xSync(Inner(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Inner(f)->pMethods->xFileSize(Inner(f), size); }
int Lock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); }
int Unlock(sqlite3_file* f, int level) { return Inner(f)->pMethods->xUnlock(Inner(f), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Inner(f)->pMethods->xFileControl(Inner(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int Characteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Inner(f)->pMethods->xShmUnmap(Inner(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
  return Inner(f)->pMethods->xFetch(Inner(f), o, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Inner(f)->pMethods->xUnfetch(Inner(f), o, p); }

// The entries are matched by position and must keep the order of SQLite's structure. Version 3
// tells SQLite that the shared-memory methods and the fetch pair are there; they are forwarded
// without a check, so the inner file has to offer them as well.
const sqlite3_io_methods kCounting = {3,           Close,        Read,       Write,           Truncate,
                                      Sync,        FileSize,     Lock,       Unlock,          CheckReserved,
                                      FileControl, SectorSize,   Characteristics, ShmMap,     ShmLock,
                                      ShmBarrier,  ShmUnmap,     Fetch,      Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  CountingFile* counting = reinterpret_cast<CountingFile*>(file);
  // The inner file lives right behind the wrapper, in the same block that SQLite allocated from
  // szOsFile.
  counting->inner = reinterpret_cast<sqlite3_file*>(counting + 1);
  counting->base.pMethods = nullptr;
  int rc = real->xOpen(real, name, counting->inner, flags, outFlags);
  // SQLite closes a file whose pMethods is set, even when its open failed. The wrapper therefore
  // follows what the real open left in the inner file and not the return code.
  if (counting->inner->pMethods != nullptr) counting->base.pMethods = &kCounting;
  return rc;
}

sqlite3_vfs* CountingVfs() {
  static sqlite3_vfs vfs;
  real = sqlite3_vfs_find(nullptr);
  vfs = *real;
  // Room for both structures in one block: with two 8-byte pointers in the wrapper and, say, 120
  // bytes for the real file, SQLite allocates 136 and the inner file starts at byte 16.
  vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + real->szOsFile;
  vfs.zName = "zdf-counting";
  vfs.xOpen = Open;
  return &vfs;
}

// A receipt of n lines of 1.00 each.
struct Receipt {
  // The receipt points into this object's own vector, so the vector must not grow afterwards. For
  // 100 lines the total is 100 x 100 = 10000, or 100.00.
  explicit Receipt(std::size_t n) : items(n, zdf_item{"CHLEB", "1", 'A', 100, 100, 0}) {
    receipt.items = items.data();
    receipt.item_count = n;
    receipt.closing.number = 1;
    receipt.closing.cashier = "KASA1";
    receipt.closing.total = static_cast<zdf_amount>(100 * n);
    receipt.closing.payment = receipt.closing.total;
  }
  std::vector<zdf_item> items;
  zdf_receipt receipt{};
};

TEST(JournalSyncs, AReceiptCostsAtMostThreeSyncsWhateverItsNumberOfLines) {
  // The 1 makes it the default VFS. This has to come before the journal is opened, because a
  // connection keeps the VFS it was opened with.
  ASSERT_EQ(sqlite3_vfs_register(CountingVfs(), 1), SQLITE_OK);
  dfsim_test::DfsimProcess sim({"--tcp", "0"});
  zdf_printer* printer = OpenPrinter(sim);
  ScratchDir scratch;
  zdf_journal* journal = OpenJournal(scratch.Path("journal.db"));
  constexpr int kReceipts = 10;
  int perLines[2] = {0, 0};
  const std::size_t lines[2] = {1, 100};
  for (int kind = 0; kind < 2; ++kind) {
    Receipt receipt(lines[kind]);
    // Read after the journal was opened, so the syncs of creating it are not charged to the
    // receipts.
    int before = syncs;
    for (int i = 0; i < kReceipts; ++i) {
      // Keys run from "1/0" to "100/9" without a repeat; a repeated key would not print a new
      // receipt and would distort the count.
      std::string key = std::to_string(lines[kind]) + "/" + std::to_string(i);
      ASSERT_EQ(zdf_print_receipt_once(printer, journal, key.c_str(), &receipt.receipt, nullptr, nullptr), ZDF_OK)
          << zdf_journal_message(journal);
    }
    perLines[kind] = syncs - before;
  }
  EXPECT_EQ(PrintedReceipts(sim), 2 * kReceipts);
  // Ten receipts must cost between 10 and 30 syncs together. The totals of the two kinds are then
  // compared exactly, so one extra sync in either batch fails the test.
  EXPECT_GE(perLines[0], kReceipts) << "the claim is durable before the first byte";
  EXPECT_LE(perLines[0], 3 * kReceipts);
  EXPECT_EQ(perLines[1], perLines[0]) << "a hundred lines cost no more syncs than one";
  zdf_journal_close(journal);
  zdf_close(printer);
  sqlite3_vfs_unregister(CountingVfs());
}

}  // namespace
}  // namespace journal_test
