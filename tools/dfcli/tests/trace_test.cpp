// --trace: the blocks written, read back from standard error, are exactly
// the bytes the printer received.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "dfcli_process.h"
#include "dfsim_process.h"
#include "zdf.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

std::string FromHex(const std::string& hex) {
  std::string bytes;
  std::istringstream in(hex);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
  return bytes;
}

// What opening a handle sends, the part the trace of a handle cannot see;
// false when this build of the library does not trace at all.
bool OpeningBytes(std::string* bytes) {
  DfsimProcess probe({"--pty"});
  zdf_printer* printer = nullptr;
  if (zdf_open_serial(probe.PtyPath().c_str(), 0, 0, &printer) != ZDF_OK) return false;
  int result = zdf_set_trace(printer, [](void*, zdf_direction, zdf_amount, const unsigned char*, size_t) {}, nullptr);
  zdf_close(printer);
  *bytes = probe.Received();
  return result != ZDF_E_UNSUPPORTED;
}

TEST(Trace, OneReceiptTracedIsWhatThePrinterReceived) {
  std::string opening;
  if (!OpeningBytes(&opening)) GTEST_SKIP() << "this library has no frame trace (zdf_set_trace)";
  ASSERT_FALSE(opening.empty());
  DfsimProcess dfsim({"--pty"});
  DfcliRun run = RunDfcli({"--trace", "--device", dfsim.PtyPath(), "receipt", DFCLI_EXAMPLES "/receipt.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("trace "), std::string::npos) << "the trace goes to standard error only";

  const std::regex line("trace " + dfsim.PtyPath() +
                        R"re( \d\d:\d\d:\d\d\.\d{6} (write|read) (\d+) "((?:[^"\\]|\\.)*)" ([0-9A-F]{2}(?: [0-9A-F]{2})*))re");
  std::string written, received;
  std::size_t lines = 0;
  std::istringstream err(run.err);
  for (std::string text; std::getline(err, text);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    std::string bytes = FromHex(m[4]);
    EXPECT_EQ(std::to_string(bytes.size()), m[2].str()) << text;
    (m[1] == "write" ? written : received) += bytes;
    ++lines;
  }
  EXPECT_GT(lines, 10u);
  // Everything after the opening exchange is in the trace, byte for byte.
  EXPECT_EQ(dfsim_test::Hex(opening + written), dfsim_test::Hex(dfsim.Received()));
  EXPECT_NE(written.find("MAS\xA3O EXTRA"), std::string::npos) << "texts go out in Windows-1250";
  EXPECT_NE(received.find('\x6C'), std::string::npos) << "the ENQ answers are traced as read";
}

TEST(Trace, AReplyIsOneLine) {
  std::string opening;
  if (!OpeningBytes(&opening)) GTEST_SKIP() << "this library has no frame trace (zdf_set_trace)";
  DfsimProcess dfsim({"--pty"});
  DfcliRun run = RunDfcli({"--trace", "--device", dfsim.PtyPath(), "identity"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(" write 6 \"\\eP#v\\e\\\\\" 1B 50 23 76 1B 5C\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" read 16 \"\\eP1#VDFSIM/1.0\\e\\\\\" 1B 50 31 23 56"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace dfcli_test
