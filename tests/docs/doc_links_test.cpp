// Every link between the documents reaches its file, and its heading where it
// names one: the README points a newcomer into docs/, and several hands edit
// those files, so a renamed heading or a moved file must not leave a dead end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text without its fenced code blocks, where "#" and "](" mean nothing.
std::string Prose(const std::string& text) {
  std::string prose;
  bool fenced = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) prose += line + "\n";
  }
  return prose;
}

// A heading's anchor as the usual renderers make it: lower case, blanks as
// '-', every other character but letters, digits, '-' and '_' dropped (bytes
// of UTF-8 letters kept as they are).
std::string Anchor(const std::string& heading) {
  std::string anchor;
  for (unsigned char c : heading) {
    if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') {
      anchor += static_cast<char>(c >= 0x80 ? c : std::tolower(c));
    } else if (c == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

std::set<std::string> Anchors(const fs::path& document) {
  std::set<std::string> anchors;
  static const std::regex heading("^#+ (.*)$");
  std::istringstream lines(Prose(Read(document)));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, heading)) anchors.insert(Anchor(match[1]));
  }
  return anchors;
}

std::vector<fs::path> Documents() {
  const fs::path root = ZDF_SOURCE_DIR;
  std::vector<fs::path> documents = {root / "README.md", root / "bench/README.md", root / "fuzz/README.md",
                                     root / "bindings/python/README.md"};
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  return documents;
}

// The dead ends among the links of document: "link: why".
std::vector<std::string> DeadLinks(const fs::path& document) {
  std::vector<std::string> dead;
  static const std::regex link(R"(\]\(([^)\s]+)\))");
  const std::string prose = Prose(Read(document));
  for (std::sregex_iterator at(prose.begin(), prose.end(), link), end; at != end; ++at) {
    const std::string target = (*at)[1];
    if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const fs::path path = file.empty() ? document : document.parent_path() / file;
    if (!fs::exists(path)) {
      dead.push_back(target + ": no such file");
    } else if (hash != std::string::npos && path.extension() == ".md" &&
               Anchors(path).count(target.substr(hash + 1)) == 0) {
      dead.push_back(target + ": no such heading in " + path.filename().string());
    }
  }
  return dead;
}

TEST(DocLinks, EveryLinkReachesItsFileAndHeading) {
  const std::vector<fs::path> documents = Documents();
  ASSERT_GT(documents.size(), 5u);
  for (const fs::path& document : documents) {
    EXPECT_EQ(DeadLinks(document), std::vector<std::string>{}) << document;
  }
}

TEST(DocLinks, ADeadLinkIsFound) {
  const fs::path dir = fs::temp_directory_path() / ("zdf-doc-links-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "a.md") << "# A title, with words\n\n```\n# not a heading\n```\n"
                              << "[ok](#a-title-with-words) [ok](b.md#two) [gone](c.md) [no](b.md#three)"
                              << " [code](#not-a-heading)\n";
  std::ofstream(dir / "b.md") << "## Two\n";
  EXPECT_EQ(DeadLinks(dir / "a.md"),
            (std::vector<std::string>{"c.md: no such file", "b.md#three: no such heading in b.md",
                                      "#not-a-heading: no such heading in a.md"}));
  fs::remove_all(dir);
}

}  // namespace
