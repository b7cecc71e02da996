/*
 * Runs a table of single actions, each on a fresh machine, and checks whether the action raises a
 * change flag in the graphics, the text layer or the mouse. The flags are drained before the
 * action, so what is read afterwards comes from it alone. The cases that expect no flag guard
 * against needless redraws, such as drawing on a page that is not shown.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"
#include "platform/text_layer.h"
#include "support/paced_host.h"

namespace vd {
namespace {

// What the window composes frames by: every change the screen can show raises one of the
// devices' change flags, and reading a flag clears it.
bool takeAny(Machine& m) {
  // All three flags are read before they are combined: a short-circuiting || over the calls
  // themselves would leave later flags set, and the next read would report a stale change.
  const bool screen = m.gfx.takeScreenChange();
  const bool text = m.text.takeChange();
  const bool pointer = m.mouse.takeLookChange();
  return screen || text || pointer;
}

TEST(ScreenChange, WhatTheScreenShowsRaisesAFlag) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> act;
    bool shows;
  };
  const Case cases[] = {
      {"nothing", [](Machine&) {}, false},
      {"a point on the shown page", [](Machine& m) { m.gfx.pset(1, 1, 3); }, true},
      {"a point on the hidden page",
       [](Machine& m) {
         m.gfx.selectPages(1, 0);
         // Clears whatever selecting the pages raised, so that only the drawing on page 1 is
         // judged.
         takeAny(m);
         m.gfx.pset(1, 1, 3);
       },
       false},
      {"the hidden page shown", [](Machine& m) { m.gfx.selectPages(1, 1); }, true},
      {"a palette entry", [](Machine& m) { m.gfx.setPaletteEntry(3, 0x123); }, true},
      {"a plane byte through the page", [](Machine& m) { m.gfx.page(0).plane[0][0] = 1; }, true},
      {"text", [](Machine& m) { m.text.print("A"); }, true},
      {"the cursor moved", [](Machine& m) { m.text.locate(3, 3); }, true},
      {"the cursor hidden", [](Machine& m) { m.text.setCursorVisible(false); }, true},
      {"the function-key row", [](Machine& m) { m.text.setFunctionKeyRow(true); }, true},
      {"the pointer moved", [](Machine& m) { m.mouse.moveTo(10, 10); }, true},
      {"the pointer moved nowhere", [](Machine& m) { m.mouse.moveTo(320, 200); }, false},
      {"the pointer shown", [](Machine& m) { m.mouse.place(320, 200, true); }, true},
      {"the pointer mode", [](Machine& m) { m.mouse.setMode(0); }, true},
      {"a button", [](Machine& m) { m.mouse.setButton(Mouse::kLeft, true); }, false},
  };
  for (const Case& c : cases) {
    test::PacedHost host;
    Machine m(host);
    // The case that moves nowhere relies on the pointer standing at (320, 200) from here on.
    m.mouse.start();
    EXPECT_TRUE(takeAny(m)) << "a new machine has never been shown";
    EXPECT_FALSE(takeAny(m)) << "reading clears";
    c.act(m);
    EXPECT_EQ(takeAny(m), c.shows) << c.what;
    EXPECT_FALSE(takeAny(m)) << c.what << ": reading clears";
  }
}

}  // namespace
}  // namespace vd
