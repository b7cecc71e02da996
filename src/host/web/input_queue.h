#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace vd {

class Machine;

// One input of the page: a PC-98 key, a mouse button or move, typed text, or focus lost.
struct PageInput {
  enum Kind { kKey, kButton, kMove, kText, kFocusLost };
  explicit PageInput(Kind k) : kind(k) {}
  Kind kind;
  int code = 0;  // PC-98 key code (kKey), Mouse::kLeft or kRight (kButton)
  bool down = false;
  bool repeat = false;  // the browser's auto-repeat (kKey)
  int x = 0, y = 0;     // screen pixel (kButton, kMove)
  std::string text;     // UTF-8 (kText)
};

// The page's inputs in arrival order, taken into the machine at its input queries. A release
// that comes sooner than kMinHoldMicros after its press waits, and everything behind it with it,
// so that the program's polls see a quick click, key tap or button touch as held.
class InputQueue {
 public:
  static constexpr int64_t kMinHoldMicros = 40000;

  void push(PageInput input) { waiting_.push_back(std::move(input)); }
  bool empty() const { return waiting_.empty(); }
  // Takes what is due at `now`; true if anything was taken.
  bool takeInto(Machine& m, int64_t now);

 private:
  void apply(Machine& m, const PageInput& in);

  std::deque<PageInput> waiting_;
  std::map<int64_t, int64_t> downAt_;  // press time of each held key or button
  std::map<int, int> keyHolders_;      // PC-98 key -> host keys holding it (both SHIFTs ...)
};

}  // namespace vd
