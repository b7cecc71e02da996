#include "host/web/page_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>

#include "host/key_names.h"
#include "host/key_positions.h"
#include "host/web/page_bridge.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace vd {

namespace {
constexpr const char* kCanvas = "#screen";
constexpr const char* kTextField = "#ime";  // where an input method composes for the painter
constexpr int kImeKeyCode = 229;            // keys the IME is composing with
constexpr unsigned short kLeftButton = 0, kRightButton = 2;

// The screen pixel under a page position, y * width + x; -1 outside the canvas unless `clamp`,
// which gives the nearest pixel on its edge.
EM_JS(int, pageScreenPoint, (double clientX, double clientY, int width, int height, int clamp),
      { return Module.veldran.screenPoint(clientX, clientY, width, height, clamp != 0); });

InputQueue& queueOf(void* user) { return *static_cast<InputQueue*>(user); }

void push(InputQueue& q, PageInput in) {
  q.push(std::move(in));
  pageWake();
}

// True if the UTF-8 text is a single character.
bool oneCharacter(std::string_view s) {
  int starts = 0;
  for (char c : s) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return starts == 1;
}

// Keys the browser keeps even while the painter has the focus: Tab moves the focus on, F5
// reloads, F11 is full screen, F12 the developer tools (the on-page f·5 button is the PC-98's).
bool browsersKey(std::string_view code) {
  for (std::string_view kept : {"Tab", "F5", "F11", "F12"}) {
    if (code == kept) return true;
  }
  return false;
}

// CTRL with a letter the console reads as a control code (C is STOP, L is HOME CLR); every
// other combination with CTRL or the system key is a browser shortcut (zoom, find, print, new
// tab) and passes.
bool consoleControl(const EmscriptenKeyboardEvent* e) {
  if (e->metaKey) return false;
  const std::string_view code = e->code;
  return code == "KeyC" || code == "KeyL";
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->keyCode == kImeKeyCode || std::string_view(e->key) == "Process") return EM_FALSE;
  const std::string_view code = e->code;
  bool modifier = false;
  for (std::string_view m : {"Control", "Shift", "Alt", "Meta"}) modifier |= code.starts_with(m);
  if (browsersKey(code)) return EM_FALSE;
  if ((e->ctrlKey || e->metaKey) && !modifier && !consoleControl(e)) return EM_FALSE;
  InputQueue& q = queueOf(user);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  bool used = false;
  if (const KeyPosition* p = keyPositionOfCode(e->code)) {
    PageInput in{PageInput::kKey};
    in.code = *pc98KeyCode(p->pc98);
    in.down = down;
    in.repeat = e->repeat != 0;
    push(q, in);
    used = true;
  }
  if (down && !e->ctrlKey && !e->altKey && !e->metaKey && oneCharacter(e->key)) {
    PageInput in{PageInput::kText};
    in.text = e->key;
    push(q, in);
    used = true;
  }
  return used ? EM_TRUE : EM_FALSE;
}

PageInput pointerInput(PageInput::Kind kind, int packed) {
  PageInput in{kind};
  in.x = packed % kScreenWidth;
  in.y = packed / kScreenWidth;
  return in;
}

// The mouse buttons pressed on the canvas and not yet released: while one is held the pointer
// follows the mouse off the canvas too (kept at its edge), as a window's does during a drag.
int gHeldButtons = 0;
int buttonBit(unsigned short button) { return 1 << button; }

int screenPoint(const EmscriptenMouseEvent* e, bool clamp) {
  return pageScreenPoint(e->clientX, e->clientY, kScreenWidth, kScreenHeight, clamp ? 1 : 0);
}

EM_BOOL onMove(int, const EmscriptenMouseEvent* e, void* user) {
  const int packed = screenPoint(e, gHeldButtons != 0);
  if (packed >= 0) push(queueOf(user), pointerInput(PageInput::kMove, packed));
  return EM_FALSE;
}

EM_BOOL onButton(int type, const EmscriptenMouseEvent* e, void* user) {
  if (e->button != kLeftButton && e->button != kRightButton) return EM_FALSE;
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  const int bit = buttonBit(e->button);
  // A release counts only for a press the canvas saw: clicks elsewhere on the page are the
  // page's own.
  if (!down && (gHeldButtons & bit) == 0) return EM_FALSE;
  gHeldButtons = down ? gHeldButtons | bit : gHeldButtons & ~bit;
  PageInput in = pointerInput(PageInput::kButton, screenPoint(e, true));
  in.code = e->button == kLeftButton ? Mouse::kLeft : Mouse::kRight;
  in.down = down;
  push(queueOf(user), in);
  return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
  releaseAll(queueOf(user));
  pageWake();
  return EM_FALSE;
}
}  // namespace

void listenToPage(InputQueue& queue) {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  // Keys while the painter has the focus; the page's controls keep theirs.
  for (const char* painter : {kCanvas, kTextField}) {
    emscripten_set_keydown_callback(painter, &queue, false, onKey);
    emscripten_set_keyup_callback(painter, &queue, false, onKey);
  }
  // Presses start on the canvas; moves and releases count anywhere, as a drag leaves it.
  emscripten_set_mousedown_callback(kCanvas, &queue, true, onButton);
  emscripten_set_mouseup_callback(window, &queue, true, onButton);
  emscripten_set_mousemove_callback(window, &queue, true, onMove);
  emscripten_set_blur_callback(window, &queue, true, onBlur);
}

void stopListening() { emscripten_html5_remove_all_event_listeners(); }

void releaseAll(InputQueue& queue) {
  gHeldButtons = 0;
  queue.push(PageInput{PageInput::kFocusLost});
}

}  // namespace vd
