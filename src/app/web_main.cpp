#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/program_icon.h"
#include "host/web/browser_host.h"
#include "logic/program/program.h"

// The browser build: the page has mounted the drives before this runs.
int main() {
  vd::runInBrowser(vd::makeProgram);
  return 0;
}

// The glance's tables for the page's help (logic/glance.h says their shape); valid for good.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veldranGlanceTable() {
  static const std::string table = vd::glanceTableJson();
  return table.c_str();
}

// The program's icon as RGBA rows, kIconSide pixels a side, for the page's app icon; valid for
// good.
constexpr int kIconSide = 48;
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* veldranIcon() {
  static const std::vector<uint8_t> rgba = [] {
    const vd::IndexedImage icon = vd::programIcon();
    std::vector<uint8_t> out;
    for (uint8_t index : icon.index) {
      const uint32_t argb = icon.colours[index];
      for (int shift : {16, 8, 0, 24}) out.push_back(static_cast<uint8_t>(argb >> shift));
    }
    return out;
  }();
  return rgba.data();
}
