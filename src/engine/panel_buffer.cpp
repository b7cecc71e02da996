#include <algorithm>
#include <cstring>

#include "engine/cells.h"
#include "engine/private/cells.h"
#include "engine/routines.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"

namespace vd {

namespace {

constexpr int kPanelLines = 128;
constexpr int kPanelBytes = 16;                                  // 128 pixels
constexpr int kLastPanelColumn = kRowBytes - kPanelBytes;        // 64
constexpr int kLastPanelLine = kScreenHeight - kPanelLines - 1;  // 271

// Calls f(plane line, save-buffer line) for the panel's lines in every plane, blue first. A line
// that would run past the plane is left out.
template <typename F>
void forPanelLines(Page& page, WorkSegment& seg, F f) {
  const int panel = seg.word(cell::kPanelOffset);
  for (int p = 0; p < kPlaneCount; ++p) {
    uint8_t* saved = seg.bytes().data() + cell::kSaveBuffer.offset + cell::kSavePlaneBytes * p;
    for (int i = 0; i < kPanelLines; ++i) {
      const int o = panel + kRowBytes * i;
      if (o + kPanelBytes > kPlaneBytes) break;
      f(page.plane[p].data() + o, saved + kPanelBytes * i);
    }
  }
}

void fillPanel(Page& page, WorkSegment& seg) {
  const uint8_t fill = static_cast<uint8_t>(seg.word(cell::kFillWord));
  forPanelLines(page, seg,
                [fill](uint8_t* line, uint8_t*) { std::memset(line, fill, kPanelBytes); });
}

}  // namespace

void Engine::savePanelArea(int x, int y) {
  // Unsigned, as the routine compares them: a stray negative value pins the panel too.
  const int column = std::min<int>(static_cast<uint16_t>(x) / 8, kLastPanelColumn);
  const int line = std::min<int>(static_cast<uint16_t>(y), kLastPanelLine);
  seg_.setWord(cell::kPanelOffset, static_cast<uint16_t>(kRowBytes * line + column));
  seg_.setByte(cell::kLastKey, 0);  // the register save area starts at the last-key cell
  Page& page = m_.gfx.drawing();
  forPanelLines(page, seg_,
                [](uint8_t* line, uint8_t* saved) { std::memcpy(saved, line, kPanelBytes); });
  fillPanel(page, seg_);
}

void Engine::restorePanelArea() {
  Page& page = m_.gfx.drawing();
  fillPanel(page, seg_);
  forPanelLines(page, seg_,
                [](uint8_t* line, uint8_t* saved) { std::memcpy(line, saved, kPanelBytes); });
}

}  // namespace vd
