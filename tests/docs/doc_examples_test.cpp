// The examples of the README and of docs/, as a reader runs them: built from
// the documents as they are written (tests/docs/CMakeLists.txt), each run in
// the directory where dfsim wrote the ZORBIKDF.INI that makes COM1 its pty, or
// given the printer the way its text says.  What each prints, and what lands
// on the virtual paper, is the table below; an example a document gains or
// loses fails the first test until the table says what it must do.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "scratch_dir.h"
#include "support/program_run.h"

namespace {

using dfsim_test::DfsimProcess;
using dfsim_test::ScratchDir;
using zdf_test::ProgramRun;
using zdf_test::RunProgram;

std::set<std::string> BuiltExamples() {
  std::set<std::string> names;
  std::stringstream list(DOC_EXAMPLES);
  for (std::string name; std::getline(list, name, ',');) names.insert(name);
  return names;
}

std::string Program(const std::string& example) { return std::string(DOC_EXAMPLE_DIR) + "/doc_" + example; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A dfsim on a pty, and a directory whose ZORBIKDF.INI makes COM1 that pty.
struct Com1Printer {
  explicit Com1Printer(const std::vector<std::string>& more = {}) : dfsim(Args(directory, more)) {}
  static std::vector<std::string> Args(const ScratchDir& directory, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--pty", "--ini", "1", "--ini-out", directory.Path("ZORBIKDF.INI")};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  std::string Directory() const { return directory.Path("."); }
  ScratchDir directory;
  DfsimProcess dfsim;
};

// One run of an example on a printer of its own.
struct Case {
  std::string example;
  std::vector<std::string> dfsim;  // dfsim's arguments beyond the pty and COM1
  int status;
  std::string output;              // a regular expression for all it prints
  std::vector<std::string> paper;  // each on the paper once
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  out << c.example;
  for (const std::string& arg : c.dfsim) out << " " << arg;
  return out;
}

const char* const kRefusal = "[^\n]+";  // the printer's Polish description of an error number

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"readme_1", {}, 0, "printed, receipt number 1\n", {"CHLEB ŻYTNI", "SUMA PLN                            7,00"}},
      // guide_1 opens what its command line names; its table is OpeningExamples below.
      {"guide_2", {}, 0, "printed\n",
       {"Zamówienie nr 17", "CHLEB ŻYTNI", "MLEKO", "SUMA PLN                            7,65"}},
      // The cancel, the header and both items go through; the closing is refused.
      {"guide_2", {"--refuse-next", "26,4"}, 1, std::string("refused, error 26: ") + kRefusal + "\n", {}},
      {"guide_3", {"--clock", "2026-12-22T10:20:00"}, 0,
       "receipts printed: 0, cash: 0 grosze\nthe printer's clock: 2026-12-22 10:20\n", {}},
      {"guide_4", {}, 0, "printed\n", {"Zamówienie nr 17", "SUMA PLN                            7,65"}},
      {"guide_4", {"--refuse-next", "27,4"}, 1, std::string("refused, error 27: ") + kRefusal + "\n", {}},
      {"journal_1", {}, 0, "printed\nalready printed: nothing was sent\n", {"CHLEB ŻYTNI", "SUMA PLN"}},
  };
  return cases;
}

TEST(DocExamples, EveryExampleOfTheDocumentsHasItsCase) {
  std::set<std::string> covered = {"guide_1"};
  for (const Case& c : Cases()) covered.insert(c.example);
  std::set<std::string> built = BuiltExamples();
  EXPECT_TRUE(built.count("readme_1")) << DOC_EXAMPLES;
  // The journal's examples are built only where the journal is.
  if (!built.count("journal_1")) covered.erase("journal_1");
  EXPECT_EQ(built, covered);
}

class DocExample : public testing::TestWithParam<Case> {};

TEST_P(DocExample, PrintsWhatItsDocumentSays) {
  const Case& c = GetParam();
  if (!BuiltExamples().count(c.example)) GTEST_SKIP() << c.example << " is not built here (no journal)";
  Com1Printer printer(c.dfsim);
  ProgramRun run = RunProgram(Program(c.example), {}, printer.Directory());
  EXPECT_EQ(run.status, c.status) << run.output;
  EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << run.output;
  const std::string paper = printer.dfsim.Paper();
  for (const std::string& part : c.paper) EXPECT_EQ(Count(paper, part), 1u) << part << " in\n" << paper;
  if (c.status != 0) {
    EXPECT_EQ(Count(paper, "SUMA PLN"), 0u) << paper;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DocExample, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.example + "_" + std::to_string(param.index);
                         });

TEST(DocExamples, TheJournalExamplePrintsOnceAcrossRuns) {
  if (!BuiltExamples().count("journal_1")) GTEST_SKIP() << "built without the journal";
  Com1Printer printer;
  ProgramRun first = RunProgram(Program("journal_1"), {}, printer.Directory());
  ASSERT_EQ(first.status, 0) << first.output;
  ProgramRun again = RunProgram(Program("journal_1"), {}, printer.Directory());
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output, "already printed: nothing was sent\nalready printed: nothing was sent\n");
  EXPECT_EQ(Count(printer.dfsim.Paper(), "SUMA PLN"), 1u) << printer.dfsim.Paper();
}

TEST(DocExamples, OpeningExamplesReachThePrinterTheirCommandLineNames) {
  Com1Printer com1;
  const std::string pty = com1.dfsim.PtyPath();
  DfsimProcess tcp({"--tcp", "0"});
  const std::string server = "127.0.0.1:" + std::to_string(tcp.TcpPort());
  int closed_port = 0;
  {
    DfsimProcess gone({"--tcp", "0"});
    closed_port = gone.TcpPort();
  }
  const std::string closed = "127.0.0.1:" + std::to_string(closed_port);
  const std::string missing = com1.Directory() + "/no-such-device";
  struct Opening {
    std::vector<std::string> args;
    int status;
    std::string output;
  } openings[] = {
      {{}, 0, "opened COM1\n"},
      {{pty}, 0, "opened " + pty + "\n"},
      {{server}, 0, "opened " + server + "\n"},
      {{closed}, 1, "connection refused: connection to " + closed + " refused\n"},
      {{missing}, 1, "no such device: cannot open " + missing + ": No such file or directory\n"},
  };
  for (const Opening& o : openings) {
    ProgramRun run = RunProgram(Program("guide_1"), o.args, com1.Directory());
    EXPECT_EQ(run.status, o.status) << run.output;
    EXPECT_EQ(run.output, o.output);
  }
}

}  // namespace
