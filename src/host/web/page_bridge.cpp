#include "host/web/page_bridge.h"

#include <emscripten.h>

// The page's script sets up Module.veldran (web/page.js); these forward to it.

EM_JS(void, pageWait, (int millis),
      { Asyncify.handleSleep(function(wakeUp) { Module.veldran.wait(millis, wakeUp); }); });

EM_JS(void, pageWake, (), { Module.veldran.wake(); });

EM_JS(void, pagePresent, (const uint8_t* rgba, int top, int bottom),
      { Module.veldran.present(rgba, top, bottom); });

EM_JS(void, pageBuzzer, (int on), { Module.veldran.buzzer(on != 0); });

EM_JS(void, pageEnded, (int error), { Module.veldran.ended(error); });
