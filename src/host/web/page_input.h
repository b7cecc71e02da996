#pragma once
#include "host/web/input_queue.h"

namespace vd {

// Takes the page's keyboard, mouse and focus events into `queue` until the page is gone. Keys
// come by physical position (KeyboardEvent.code) through the shared key-position table and have
// the browser's own action prevented; printable characters come from KeyboardEvent.key; mouse
// positions are mapped from the canvas's size on the page to the 640 x 400 screen.
void listenToPage(InputQueue& queue);

}  // namespace vd
