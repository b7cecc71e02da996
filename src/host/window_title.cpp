/*
 * Builds each window title from a fixed prefix and a message, whose bytes are first reduced to
 * printable ASCII.
 */
#include "host/window_title.h"

namespace vd {

namespace {
constexpr const char* kProgram = "veldran";
// ASCII only: under the C locale SDL's X11 title would garble anything else.
constexpr const char* kDash = " - ";
constexpr char kFirstPrintable = ' ', kLastPrintable = '~', kUnprintable = '?';

std::string printable(std::string_view text) {
  std::string t(text);
  // Each byte is judged alone, so a UTF-8 character of three bytes becomes three question marks.
  for (char& c : t) {
    if (c < kFirstPrintable || c > kLastPrintable) c = kUnprintable;
  }
  return t;
}
}  // namespace

std::string windowTitle(const PainterGlance& g) {
  // An empty line falls back to the screen's text.
  return std::string(kProgram) + kDash + printable(g.line.empty() ? g.screen : g.line);
}

std::string screenshotTitle(std::string_view path) {
  return std::string(kProgram) + kDash + "screenshot saved: " + printable(path);
}

std::string screenshotProblemTitle(std::string_view problem) {
  return std::string(kProgram) + kDash + "no screenshot: " + printable(problem);
}

}  // namespace vd
