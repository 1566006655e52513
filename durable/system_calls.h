#pragma once

namespace durable {

// The calls whose failures a test cannot bring about from outside. Every one of them that this
// library makes goes through the table, so that a test can put a failing one in its place.
struct SystemCalls {
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The table in use: the system's own calls unless a test swapped some.
SystemCalls& Calls();

}  // namespace durable
