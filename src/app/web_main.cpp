#include <emscripten.h>

#include <string>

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
