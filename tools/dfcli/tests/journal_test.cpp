// receipt --journal --key and the journal commands against dfsim: a key asked
// for twice prints once, a receipt whose verdict was lost stays in doubt until
// it is looked at and resolved, and a journal that cannot be used costs not a
// byte on the line.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "dfcli_process.h"
#include "dfsim_process.h"
#include "scratch_dir.h"
#include "zdf.h"
#include "zdf_journal.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;
using dfsim_test::PrintedReceipts;
using dfsim_test::ScratchDir;
using nlohmann::json;

// A path, which Receipt passes as FILE. The JSON texts below are contents instead: they go in
// through standard input with "-", or are joined into a batch file.
const std::string kReceipt = DFCLI_EXAMPLES "/receipt.json";
const char kCheese[] = R"({"items": [{"name": "SER", "quantity": "1", "rate": "A", "price": "2.00"}]})";
const char kMilk[] = R"({"items": [{"name": "MLEKO", "quantity": "1", "rate": "B", "price": "3.10"}]})";
// dfsim has the rates A to D: E is refused with error 18.
const char kRefused[] = R"({"items": [{"name": "KAWA", "quantity": "1", "rate": "E", "price": "9.90"}]})";

// The tests also compare this text with what dfcli reports: the journal's "printer" field and the
// message of a look at the wrong printer both hold the address in this form.
std::string Tcp(const DfsimProcess& sim) { return "127.0.0.1:" + std::to_string(sim.TcpPort()); }

// What opening the printer sends, to tell it from anything sent after it.
std::size_t OpeningBytes(const DfsimProcess& sim) {
  // Received accumulates over connections, so the difference around one open and close is the cost
  // of an opening. The call itself adds to the simulator's count, so a test takes its own baseline
  // after it, not before.
  std::size_t before = sim.Received().size();
  zdf_printer* printer = nullptr;
  EXPECT_EQ(zdf_open_tcp("127.0.0.1", static_cast<unsigned>(sim.TcpPort()), 2000, 2000, &printer), ZDF_OK);
  zdf_close(printer);
  return sim.Received().size() - before;
}

// dfcli receipt FILE --journal JOURNAL --key KEY on the simulator, with more
// arguments after it; FILE "-" reads input.
DfcliRun Receipt(const DfsimProcess& sim, const std::string& journal, const std::string& key,
                 const std::string& file = kReceipt, const std::string& input = "",
                 std::vector<std::string> more = {}) {
  // The extra arguments come last, after the command and its options; the tests use them to add
  // --json.
  std::vector<std::string> args = {"--tcp", Tcp(sim), "receipt", file, "--journal", journal, "--key", key};
  args.insert(args.end(), more.begin(), more.end());
  return RunDfcli(args, input);
}

// Parses the output of a --json run and checks on the way that its "exit" field agrees with the
// status the process really ended with.
json Document(const DfcliRun& run) {
  json document = json::parse(run.out);
  EXPECT_EQ(document["exit"], run.status);
  return document;
}

// Reads the journal entry of a key through dfcli itself, with no printer named. The key has to
// exist: an unknown one exits with 2 and fails the expectation here.
json Shown(const std::string& journal, const std::string& key) {
  DfcliRun run = RunDfcli({"--json", "journal", "show", key, "--journal", journal});
  EXPECT_EQ(run.status, 0) << run.err;
  return Document(run)["receipt"];
}

// Keeps the order dfcli lists the keys in, so comparing with a vector checks the order as well as
// the content. The state is the word --state takes: "in-doubt" covers entries whose own state
// reads "unknown" or "in-progress".
std::vector<std::string> ListedKeys(const std::string& journal, const std::string& state) {
  DfcliRun run = RunDfcli({"--json", "journal", "list", "--state", state, "--journal", journal});
  EXPECT_EQ(run.status, 0) << run.err;
  json document = Document(run);
  std::vector<std::string> keys;
  for (const json& r : document["receipts"]) keys.push_back(r["key"]);
  return keys;
}

// The bytes one journaled receipt of the example sends on a fresh printer up
// to the end of its closing, to place a fault there.
std::size_t ClosingEndOfTheExample() {
  // A simulator and journal of its own keep the probe from touching those of the calling test. The
  // count runs from the first byte the printer receives, so it fits only a printer whose first
  // connection is the receipt; an OpeningBytes call on that printer beforehand would shift the
  // fault to an earlier place.
  DfsimProcess probe({"--tcp", "0"});
  ScratchDir dir;
  DfcliRun run = Receipt(probe, dir.Path("probe.db"), "probe");
  EXPECT_EQ(run.status, 0) << run.err;
  return dfsim_test::ClosingEnd(probe.Received());
}

// dfsim that prints the example's closing and drops the connection right
// after it, before its verdict is asked for or told.
std::vector<std::string> VerdictLost() {
  // Runs a whole probe receipt first, so the limit follows the example file when that changes.
  return {"--tcp", "0", "--close-after", std::to_string(ClosingEndOfTheExample())};
}

// Three requests with one key and the same receipt, then one with another receipt. Bytes on the
// line and receipts on the paper are both counted, since dfcli's own word that nothing was sent
// would not prove it.
TEST(JournalCommands, TheSameKeyTwicePrintsOnce) {
  DfsimProcess sim({"--tcp", "0"});
  ScratchDir dir;
  std::string journal = dir.Path("journal.db");
  // Measured before the first receipt, so that the baseline taken after it holds both and later
  // growth can be compared with one opening.
  std::size_t opening = OpeningBytes(sim);

  DfcliRun first = Receipt(sim, journal, "order-17");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("printed, total 20.24, paid 50.00, change 29.76, key order-17"), std::string::npos)
      << first.out;
  // From here a repeat may add exactly one opening. If the receipt were sent again, the total
  // would exceed sent + opening.
  std::size_t sent = sim.Received().size();

  DfcliRun again = Receipt(sim, journal, "order-17", kReceipt, "", {"--json"});
  ASSERT_EQ(again.status, 0) << again.err;
  json r = Document(again)["printers"][0]["receipts"][0];
  EXPECT_EQ(r["key"], "order-17");
  EXPECT_EQ(r["outcome"], "printed");
  EXPECT_EQ(r["already_printed"], true);
  EXPECT_EQ(sim.Received().size(), sent + opening) << "only the opening went out";
  DfcliRun third = Receipt(sim, journal, "order-17");
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_NE(third.out.find("already printed under key order-17, nothing sent"), std::string::npos) << third.out;
  // Still one receipt after three successful runs: exit status 0 means the receipt is printed, not
  // that this run printed it.
  EXPECT_EQ(PrintedReceipts(sim), 1);

  // The key given to another receipt: refused by name, nothing printed.
  sent = sim.Received().size();
  // Same key, different content: the example was printed under order-17 and now the cheese receipt
  // asks for it. That is an input error with status 2, reported under the printer because the
  // printer has already been opened.
  DfcliRun conflict = Receipt(sim, journal, "order-17", "-", kCheese, {"--json"});
  EXPECT_EQ(conflict.status, 2);
  json error = Document(conflict)["printers"][0]["error"];
  EXPECT_EQ(error["kind"], "key_conflict");
  EXPECT_NE(error["message"].get<std::string>().find("key order-17: already used for a different receipt"),
            std::string::npos)
      << error;
  EXPECT_EQ(sim.Received().size(), sent + opening);
  EXPECT_EQ(PrintedReceipts(sim), 1);
}

// One --key serves a whole batch: the array of two receipts under "B" is journaled as B/1 and B/2,
// while a single receipt keeps its key as given, as "R" shows.
TEST(JournalCommands, ABatchKeepsAKeyPerReceiptAndTheListShowsThemByState) {
  DfsimProcess sim({"--tcp", "0"});
  ScratchDir dir;
  std::string journal = dir.Path("journal.db");
  // The two JSON objects are joined into an array, so cheese becomes number 1 and milk number 2.
  TempFile batch("batch.json", std::string("[") + kCheese + "," + kMilk + "]");

  DfcliRun printed = Receipt(sim, journal, "B", batch.Path());
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("key B/1"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find("key B/2"), std::string::npos) << printed.out;
  DfcliRun refused = Receipt(sim, journal, "R", "-", kRefused);
  EXPECT_EQ(refused.status, 1) << refused.err;
  // Asked again, the batch prints nothing more.
  DfcliRun again = Receipt(sim, journal, "B", batch.Path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("already printed under key B/2"), std::string::npos) << again.out;
  // Cheese and milk once each; neither the refused coffee nor the repeated batch adds to the
  // count.
  EXPECT_EQ(PrintedReceipts(sim), 2);

  DfcliRun all = RunDfcli({"journal", "list", "--journal", journal});
  ASSERT_EQ(all.status, 0) << all.err;
  // A bare "R" could match inside other text, so the search takes the two spaces before it and the
  // line end after it.
  std::size_t b1 = all.out.find("B/1"), b2 = all.out.find("B/2"), r = all.out.find("  R\n");
  ASSERT_NE(r, std::string::npos) << all.out;
  // A missing B/1 or B/2 fails here too: find would give npos, the largest value, and r is known
  // to be found, so the chain of comparisons cannot hold.
  EXPECT_TRUE(b1 < b2 && b2 < r) << "oldest first:\n" << all.out;
  EXPECT_NE(all.out.find("refused"), std::string::npos) << all.out;
  EXPECT_EQ(ListedKeys(journal, "printed"), (std::vector<std::string>{"B/1", "B/2"}));
  EXPECT_EQ(ListedKeys(journal, "refused"), (std::vector<std::string>{"R"}));
  EXPECT_EQ(ListedKeys(journal, "in-doubt"), (std::vector<std::string>{}));
  // The printer's own error number is kept in the journal, so it can be read after the run that
  // met it.
  EXPECT_EQ(Shown(journal, "R")["printer_error"], 18);
  DfcliRun none = RunDfcli({"journal", "list", "--state", "in-doubt", "--journal", journal});
  EXPECT_EQ(none.out, "no receipts in-doubt\n");
}

// Follows one key through its life: the verdict is lost, a repeat is held back, a look records the
// printer's status, and a resolve settles it. Each step needs the journal state the one before it
// left.
TEST(JournalCommands, ALostVerdictIsInDoubtUntilLookedAtAndResolved) {
  DfsimProcess sim(VerdictLost());
  ScratchDir dir;
  std::string journal = dir.Path("journal.db");

  DfcliRun lost = Receipt(sim, journal, "U-1");
  EXPECT_EQ(lost.status, 4);
  EXPECT_NE(lost.err.find("key U-1 is in doubt: check the paper"), std::string::npos) << lost.err;
  EXPECT_NE(lost.err.find("dfcli journal resolve U-1 printed|not-printed --journal " + journal), std::string::npos)
      << lost.err;
  // The receipt is on the paper although dfcli could not learn so; the steps below rely on that,
  // hence the assertion that stops the test.
  ASSERT_EQ(PrintedReceipts(sim), 1);

  json shown = Shown(journal, "U-1");
  EXPECT_EQ(shown["state"], "unknown");
  EXPECT_EQ(shown["in_doubt"], true);
  EXPECT_NE(shown["status_before"].get<std::string>().find("#X"), std::string::npos) << shown;
  // Empty until journal look fills it in; status_before is already there from the receipt run.
  EXPECT_EQ(shown["status_looked"], "");
  // Has to stop the test when it fails, because back() on an empty array is undefined.
  ASSERT_FALSE(shown["commands"].empty());
  const json& last = shown["commands"].back();
  EXPECT_EQ(last["step"], "closing");
  EXPECT_EQ(last["event"], "verdict");
  EXPECT_NE(last["code"], ZDF_OK) << "the link, not the printer, gave it";
  EXPECT_EQ(ListedKeys(journal, "in-doubt"), (std::vector<std::string>{"U-1"}));

  // Asked again over a link that works: in doubt, nothing but the opening sent.
  std::size_t opening = OpeningBytes(sim);
  // Taken after OpeningBytes, whose own connection has just added to the count.
  std::size_t sent = sim.Received().size();
  DfcliRun doubt = Receipt(sim, journal, "U-1", kReceipt, "", {"--json"});
  // Status 4 again, as in the run that lost the verdict: a repeat neither prints nor clears the
  // doubt.
  EXPECT_EQ(doubt.status, 4);
  json error = Document(doubt)["printers"][0]["error"];
  EXPECT_EQ(error["kind"], "in_doubt");
  EXPECT_NE(error["message"].get<std::string>().find("nothing was sent"), std::string::npos) << error;
  EXPECT_EQ(sim.Received().size(), sent + opening);

  DfcliRun look = RunDfcli({"--tcp", Tcp(sim), "journal", "look", "U-1", "--journal", journal});
  EXPECT_EQ(look.status, 0) << look.err;
  EXPECT_NE(look.out.find("status now     \"\\eP0#X"), std::string::npos) << look.out;
  // The look stores the status it read, but the key stays in doubt; the resolve below is what ends
  // that.
  EXPECT_NE(Shown(journal, "U-1")["status_looked"].get<std::string>().find("#X"), std::string::npos);

  DfcliRun resolve = RunDfcli({"journal", "resolve", "U-1", "printed", "--journal", journal});
  EXPECT_EQ(resolve.status, 0) << resolve.err;
  // A resolved key is no longer in doubt, so a second, contrary verdict is refused and the first
  // one stands.
  DfcliRun twice = RunDfcli({"journal", "resolve", "U-1", "not-printed", "--journal", journal});
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("key U-1 is printed, not in doubt"), std::string::npos) << twice.err;
  // Resolved as printed counts like a verdict from the printer: the repeat succeeds and sends no
  // receipt.
  DfcliRun after = Receipt(sim, journal, "U-1");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("already printed under key U-1"), std::string::npos) << after.out;
  EXPECT_EQ(PrintedReceipts(sim), 1);
}

TEST(JournalCommands, AReceiptResolvedAsNotPrintedIsPrintedWhenAskedAgain) {
  // The printer stops one byte short of the closing, so it never prints it;
  // dfcli wrote it whole and dies while it waits for the verdict.
  std::size_t closingEnd = ClosingEndOfTheExample();
  // If the closing ends at byte 900, the limit is 899: the printer has all but the last byte and
  // so never sees a complete closing.
  DfsimProcess dead({"--tcp", "0", "--silent-after", std::to_string(closingEnd - 1)});
  ScratchDir dir;
  std::string journal = dir.Path("journal.db");
  // The read time-out of 20000 ms is far longer than the 2000 ms the process is given, so dfcli is
  // killed while still waiting. With a shorter time-out it would live to record a link failure,
  // and the state would be "unknown" instead of "in-progress".
  DfcliRun killed = RunDfcli({"--tcp", Tcp(dead), "--read-timeout", "20000", "receipt", kReceipt, "--journal",
                              journal, "--key", "N-1"},
                             "", 2000);
  EXPECT_EQ(killed.status, -1) << "killed while waiting";
  EXPECT_EQ(PrintedReceipts(dead), 0);
  EXPECT_EQ(Shown(journal, "N-1")["state"], "in-progress");
  DfcliRun text = RunDfcli({"journal", "show", "N-1", "--journal", journal});
  EXPECT_NE(text.out.find("closing    written\n" + std::string(19, ' ') + "closing    no verdict recorded"),
            std::string::npos)
      << text.out;
  // An entry left in progress by a dead process is listed as in doubt, just like one with a lost
  // verdict.
  EXPECT_EQ(ListedKeys(journal, "in-doubt"), (std::vector<std::string>{"N-1"}));

  DfcliRun resolve = RunDfcli({"journal", "resolve", "N-1", "not-printed", "--journal", journal});
  EXPECT_EQ(resolve.status, 0) << resolve.err;
  EXPECT_EQ(ListedKeys(journal, "not-printed"), (std::vector<std::string>{"N-1"}));
  // A fresh simulator, because the first one stays silent. The same journal is used, so the key's
  // "not-printed" state is what lets the receipt go out.
  DfsimProcess replaced({"--tcp", "0"});
  DfcliRun printed = Receipt(replaced, journal, "N-1");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(PrintedReceipts(replaced), 1);
  // Printing again replaces the printer noted in the entry: it now names the second simulator, not
  // the one that went silent.
  EXPECT_EQ(Shown(journal, "N-1")["printer"], Tcp(replaced));
}

// A status from another printer would say nothing about the receipt, so look compares the address
// in the journal with the one it was given.
TEST(JournalCommands, LookingAtAnotherPrinterReadsNothing) {
  DfsimProcess sim(VerdictLost()), other({"--tcp", "0"});
  ScratchDir dir;
  std::string journal = dir.Path("journal.db");
  ASSERT_EQ(Receipt(sim, journal, "U-2").status, 4);
  // Measured on the other printer. The count for the first one must start with the receipt, or its
  // fault would fall in the wrong place.
  std::size_t opening = OpeningBytes(other);
  std::size_t sent = other.Received().size();
  DfcliRun look = RunDfcli({"--tcp", Tcp(other), "journal", "look", "U-2", "--journal", journal});
  EXPECT_EQ(look.status, 2);
  EXPECT_NE(look.err.find("key U-2 was sent to " + Tcp(sim) + ", not to " + Tcp(other)), std::string::npos)
      << look.err;
  // The other printer is opened, but no status query follows: its count grows by the opening
  // alone.
  EXPECT_EQ(other.Received().size(), sent + opening);
  EXPECT_EQ(Shown(journal, "U-2")["status_looked"], "");
}

// Each is refused before any printer is opened: dfsim receives nothing.
TEST(JournalCommands, RefusedBeforeAnythingIsSent) {
  DfsimProcess sim({"--tcp", "0"});
  ScratchDir dir;
  std::string garbage = dir.Path("garbage.db"), journal = dir.Path("journal.db");
  std::ofstream(garbage, std::ios::binary) << std::string(4096, 'Z');
  // Made through the library so that a valid, empty journal exists. The cases with the key "nope"
  // then fail on the key, not on a file that is absent.
  zdf_journal* made = nullptr;
  ASSERT_EQ(zdf_journal_open(journal.c_str(), &made), ZDF_OK);
  zdf_journal_close(made);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string kind, said;
  } cases[] = {
      {{"receipt", kReceipt, "--journal", garbage, "--key", "K"}, 3, "journal", garbage},
      {{"journal", "list", "--journal", garbage}, 3, "journal", garbage},
      {{"receipt", kReceipt, "--key", "K"}, 2, "input", "--key: needs --journal FILE"},
      {{"receipt", kReceipt, "--journal", journal}, 2, "input", "--journal: receipt needs --key KEY"},
      {{"receipt", kReceipt, "--journal", journal, "--key", std::string(129, 'k')}, 2, "input",
       "is 129 bytes, a key holds at most 128"},
      {{"status", "--journal", journal}, 2, "input", "--journal: status keeps no journal"},
      {{"journal", "list"}, 2, "input", "journal list needs --journal LOCATION"},
      {{"journal", "list", "--journal", dir.Path("typo.db")}, 3, "journal", "typo.db does not exist"},
      {{"journal", "list", "--state", "lost", "--journal", journal}, 2, "input", "--state"},
      {{"journal", "show", "nope", "--journal", journal}, 2, "input", "key nope: not in the journal"},
      {{"journal", "resolve", "nope", "printed", "--journal", journal}, 2, "input", "key nope: not in the journal"},
      {{"journal", "resolve", "nope", "maybe", "--journal", journal}, 2, "input", "VERDICT"},
      {{"journal", "look", "nope", "--journal", journal}, 2, "input", "key nope: not in the journal"},
  };
  for (const Case& c : cases) {
    // Each case gets a reachable printer, even the journal commands that need none. Otherwise the
    // empty Received below would prove nothing.
    std::vector<std::string> args = {"--json", "--tcp", Tcp(sim)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Reads args[1] without a check, so a new case needs at least two arguments.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    DfcliRun run = RunDfcli(args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    json document = Document(run);
    // The error stands at the top of the document, not under "printers" as it does for failures
    // met after opening.
    EXPECT_EQ(document["error"]["kind"], c.kind) << document;
    EXPECT_NE(document["error"]["message"].get<std::string>().find(c.said), std::string::npos) << document;
  }
  // Checked once after the loop: a single byte from any case, even from an opening, would fail it.
  EXPECT_EQ(sim.Received(), "");
  EXPECT_FALSE(std::ifstream(dir.Path("typo.db")).good()) << "a mistyped journal is not made";
}

}  // namespace
}  // namespace dfcli_test
