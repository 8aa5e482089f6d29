// Runs the codec over each document of a JSON array (the file named by the
// first argument) and writes one JSON line per document: {"decoded": true,
// "canonical": ...} or {"decoded": false, "error": "..."}; the schema test
// holds these against the schema's own verdicts.
#include <fstream>
#include <iostream>
#include <sstream>

#include "zdf_receipt_json.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: decode_each DOCUMENTS.json\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be opened\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json documents = nlohmann::json::parse(text.str());
  for (const nlohmann::json& document : documents) {
    nlohmann::json line;
    try {
      line = {{"decoded", true}, {"canonical", zdf::receipt_json::Encode(zdf::receipt_json::Decode(document))}};
    } catch (const zdf::receipt_json::DecodeError& e) {
      line = {{"decoded", false}, {"error", e.what()}};
    }
    std::cout << line.dump() << '\n';
  }
  return 0;
}
