// Turning the printer's 8-bit texts into UTF-8 for the virtual paper.
#ifndef DFSIM_CODEPAGE_H
#define DFSIM_CODEPAGE_H

#include <string>

namespace dfsim {

enum class Codepage { kWindows1250, kMazovia };

// The UTF-8 form of text read in the given code page.  Bytes the code page
// leaves undefined, and control bytes, become U+FFFD so that they stay visible.
std::string ToUtf8(const std::string& text, Codepage codepage);

}  // namespace dfsim

#endif
