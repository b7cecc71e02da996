#pragma once
#include <cstdint>

// What the browser host asks of the page's script (web/page.js). Every call returns at once
// except pageWait, which gives the browser its turn.
extern "C" {
// Lets the browser run for up to `millis` (0: one turn of its event loop); pageWake ends the
// wait early, at the browser's next turn.
void pageWait(int millis);
void pageWake();
// Puts the rows top to bottom (exclusive) of a 640 x 400 RGBA picture on the canvas.
void pagePresent(const uint8_t* rgba, int top, int bottom);
// The buzzer's tone on or off.
void pageBuzzer(int on);
// The program ended: through its quit sequence (0) or stopped on a machine error (its number).
void pageEnded(int error);
}
