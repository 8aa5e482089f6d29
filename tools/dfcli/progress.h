// A progress bar on standard error while a receipt or a batch goes out, drawn
// only when standard error is a terminal.
#ifndef DFCLI_PROGRESS_H
#define DFCLI_PROGRESS_H

#include <cstdio>
#include <string>

namespace dfcli {

class Progress {
 public:
  // total steps; shown says whether to draw at all.
  Progress(std::FILE* out, bool shown, std::size_t total) : out_(out), shown_(shown), total_(total) {}
  // Draws "label [#####-----] done/total" in place.
  void Step(std::size_t done, const std::string& label);
  // Ends the bar's line, when one was drawn.
  void Finish();
  bool Shown() const { return shown_; }

 private:
  std::FILE* out_;
  bool shown_;
  std::size_t total_;
  bool drawn_ = false;
};

}  // namespace dfcli

#endif
