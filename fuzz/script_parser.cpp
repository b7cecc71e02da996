// The headless script parser on arbitrary bytes: no fault, and every command it accepts lies in
// the ranges the runner relies on (it indexes pages, the screen and the segment with them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/work_segment.h"
#include "fuzz_check.h"
#include "host/headless/script.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text_layer.h"

namespace {

using namespace vd;

// The product is 10^12, too large for 32 bits, so the first factor is made 64-bit before the
// multiplication.
constexpr int64_t kMaxWaitMicros = int64_t{1'000'000'000} * 1000;
constexpr int kMouseLimit = 0x7FFF;
constexpr int kMaxPage = 1;
constexpr int kMaxPaletteNumber = 15;
constexpr int kMaxByte = 0xFF;

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// Checks just the fields that belong to the command's own operation, and aborts through FUZZ_CHECK
// at the first one out of range.
void checkCommand(const script::Command& c) {
  using script::Op;
  switch (c.op) {
    case Op::kWait:
      FUZZ_CHECK(c.micros >= 0 && c.micros <= kMaxWaitMicros);
      break;
    case Op::kPress:
    case Op::kRelease:
      FUZZ_CHECK(inRange(c.key, 0, key::kCount - 1));
      break;
    case Op::kMouse:
      // The range is symmetric: -32767 passes, but -32768 fails.
      FUZZ_CHECK(inRange(c.x, -kMouseLimit, kMouseLimit) &&
                 inRange(c.y, -kMouseLimit, kMouseLimit));
      break;
    case Op::kButton:
      FUZZ_CHECK(c.button == 1 || c.button == 2);
      break;
    case Op::kShot:
    case Op::kDumpText:
    case Op::kDumpSegment:
    case Op::kDumpPalette:
      FUZZ_CHECK(!c.file.empty());
      break;
    case Op::kDumpPage:
      FUZZ_CHECK(inRange(c.page, 0, kMaxPage) && !c.file.empty());
      break;
    case Op::kExpectText:
      // Positions count from zero, so x equal to kTextColumns already fails.
      FUZZ_CHECK(inRange(c.x, 0, kTextColumns - 1) && inRange(c.y, 0, kTextRows - 1));
      break;
    case Op::kExpectPixel:
      FUZZ_CHECK(inRange(c.page, 0, kMaxPage) && inRange(c.x, 0, kScreenWidth - 1) &&
                 inRange(c.y, 0, kScreenHeight - 1) && inRange(c.value, 0, kMaxPaletteNumber));
      break;
    case Op::kExpectByte:
      FUZZ_CHECK(inRange(c.offset, 0, kSegmentBytes - 1) && inRange(c.value, 0, kMaxByte));
      break;
    case Op::kType:
    case Op::kExpectEnded:
      break;
  }
}

}  // namespace

// The view refers to the fuzzer's buffer without copying it, and nothing ends it with a zero byte:
// its length alone marks the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const script::Script s = script::parse(text);

  // An upper bound for line numbers: "a\nb" gives 2, and an empty input gives 1.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::set<int> wrongLines;
  int previous = 0;
  for (const script::Error& e : s.errors) {
    // Starting from 0 and demanding a strict increase means that error lines count from 1 and that
    // a line reports at most one error.
    FUZZ_CHECK(e.line > previous && e.line <= lines && !e.message.empty());
    wrongLines.insert(e.line);
    previous = e.line;
  }
  // Commands come in line order, and a wrong line gives none.
  previous = 0;
  for (const script::Command& c : s.commands) {
    // Equal line numbers are allowed here, unlike for errors, so one line may give several
    // commands. The set of wrong lines has to be complete by now, which is why errors are walked
    // first.
    FUZZ_CHECK(c.line >= previous && c.line <= lines && !wrongLines.contains(c.line));
    previous = c.line;
    checkCommand(c);
  }
  return 0;
}
