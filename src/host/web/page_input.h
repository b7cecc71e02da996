#pragma once
#include "host/web/input_queue.h"

namespace vd {

// Takes the page's keyboard, mouse and focus events into `queue` until stopListening. Keys come
// while the painter (its canvas or its text field) has the focus, by physical position
// (KeyboardEvent.code) through the shared key-position table, and have the browser's own action
// prevented, but for Tab and the browser's shortcuts; printable characters come from
// KeyboardEvent.key; mouse positions are mapped from the canvas's size on the page to the
// 640 x 400 screen.
void listenToPage(InputQueue& queue);
void stopListening();
// Lets go of every key and button held: the painter lost the focus.
void releaseAll(InputQueue& queue);

}  // namespace vd
