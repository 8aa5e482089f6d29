#include "progress.h"

namespace dfcli {

void Progress::Step(std::size_t done, const std::string& label) {
  if (!shown_ || total_ == 0) return;
  constexpr std::size_t kWidth = 30;
  std::size_t filled = done > total_ ? kWidth : done * kWidth / total_;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '-');
  // \r and erase-to-end redraw the same line; the label may shrink.
  std::fprintf(out_, "\r\033[K[%s] %zu/%zu %s", bar.c_str(), done, total_, label.c_str());
  std::fflush(out_);
  drawn_ = true;
}

void Progress::Finish() {
  if (!drawn_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  drawn_ = false;
}

}  // namespace dfcli
