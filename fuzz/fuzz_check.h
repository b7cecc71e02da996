#pragma once
#include <cstdio>
#include <cstdlib>

namespace vd::fuzz {

[[noreturn]] inline void propertyFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();  // libFuzzer keeps the input as a crash
}

}  // namespace vd::fuzz

// A property every input must keep.
#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) ::vd::fuzz::propertyFailed(#condition, __FILE__, __LINE__); \
  } while (0)
