/*
 * The constructor has mkdtemp fill in a unique name, and the destructor hands the stored path to a
 * recursive rm.
 */
#include "scratch_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <stdexcept>

namespace dfsim_test {

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/zdf-scratch-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::string command = "rm -rf '" + path_ + "'";
  // A failed removal is just printed, since a destructor must not throw.
  if (std::system(command.c_str()) != 0) std::perror("rm");
}

}  // namespace dfsim_test
