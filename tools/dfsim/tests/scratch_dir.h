// A private directory under /tmp for a test's files, removed with
// everything in it at the end.
#ifndef DFSIM_TESTS_SCRATCH_DIR_H
#define DFSIM_TESTS_SCRATCH_DIR_H

#include <string>

namespace dfsim_test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace dfsim_test

#endif
