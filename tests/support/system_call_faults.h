#pragma once
// Failing stand-ins for the file utility's system calls, and a scope that puts its own back.
#include <unistd.h>

#include <cerrno>

#include "durable/system_calls.h"

namespace testsupport {

class ScopedSystemCalls {
 public:
  ScopedSystemCalls() : saved_(durable::Calls()) {}
  ~ScopedSystemCalls() { durable::Calls() = saved_; }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  durable::SystemCalls saved_;
};

// As a disk reports data it could not write back.
inline int FsyncFailingWithEio(int) {
  errno = EIO;
  return -1;
}

// A close that reports an error has released the descriptor all the same.
inline int CloseFailingWithEio(int fd) {
  ::close(fd);
  errno = EIO;
  return -1;
}

}  // namespace testsupport
