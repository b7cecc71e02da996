#pragma once
#include <optional>
#include <string_view>

namespace vd {

// The PC-98 key code of a key name as scripts and key bindings write it, without regard to case:
// A-Z, 0-9, @ [ ] ^ - : ; , . / _ yen, kp0-kp9, kp* kp+ kp- kp/ kp= kp, kp., f1-f10, ESC RETURN
// SPACE TAB BS SHIFT CTRL GRPH KANA CAPS STOP COPY HELP XFER INS DEL HOME UP DOWN LEFT RIGHT
// ROLLUP ROLLDOWN. Empty for any other name.
std::optional<int> pc98KeyCode(std::string_view name);

}  // namespace vd
