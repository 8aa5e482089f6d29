// zdf.hpp before C++17, or from C, stops at once with one error that says what
// it needs, instead of failing deep inside the standard library; from C++17 on
// it compiles without a warning.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

const char kNeeds[] = "zdf.hpp needs C++17 or later";

zdf_test::ProgramRun Compile(const std::vector<std::string>& language) {
  std::vector<std::string> args = language;
  for (const char* arg : {"-fsyntax-only", "-Wall", "-Wextra", "-I" ZDF_INCLUDE_DIR, "-I" ZDF_GENERATED_INCLUDE_DIR,
                          ZDF_HPP_USER}) {
    args.push_back(arg);
  }
  return zdf_test::RunProgram(ZDF_CXX, args, "", 60000);
}

// The compiler's error lines other than the #error's own.
std::vector<std::string> OtherErrors(const std::string& output) {
  std::vector<std::string> others;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("error") != std::string::npos && line.find(": ") != std::string::npos &&
        line.find(kNeeds) == std::string::npos) {
      others.push_back(line);
    }
  }
  return others;
}

TEST(ZdfHppLanguage, BeforeCpp17AndFromCItStopsWithOneErrorThatSaysWhatItNeeds) {
  const std::vector<std::vector<std::string>> languages = {
      {"-x", "c++", "-std=c++11"}, {"-x", "c++", "-std=c++14"}, {"-x", "c", "-std=c11"}};
  for (const auto& language : languages) {
    zdf_test::ProgramRun run = Compile(language);
    SCOPED_TRACE(language.back());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(kNeeds), std::string::npos) << run.output;
    EXPECT_EQ(OtherErrors(run.output), std::vector<std::string>{}) << run.output;
  }
}

TEST(ZdfHppLanguage, FromCpp17OnItCompilesCleanly) {
  for (const char* standard : {"-std=c++17", "-std=c++20"}) {
    zdf_test::ProgramRun run = Compile({"-x", "c++", standard, "-Werror"});
    EXPECT_EQ(run.status, 0) << standard << "\n" << run.output;
  }
}

}  // namespace
