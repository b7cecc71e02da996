/*
 * Gives C++ streams over C's stdout and stderr. StdioBuffer sets up no put area, so single
 * characters arrive through overflow and runs through xsputn.
 */
#include "host/standard_streams.h"

#include <cstdio>
#include <streambuf>

namespace vd {
namespace {

// A stream buffer that hands every character straight to a stdio file, which does the buffering.
class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    // An eof argument carries no character, and success must be reported as something other than
    // eof.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

std::ostream& standardOutput() {
  // Declared before the stream that points to it, so it is destroyed after it.
  static StdioBuffer buffer(stdout);
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& standardError() {
  static StdioBuffer buffer(stderr);
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace vd
