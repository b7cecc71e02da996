#include "host/web/browser_host.h"
#include "logic/program/program.h"

// The browser build: the page has mounted the drives before this runs.
int main() {
  vd::runInBrowser(vd::makeProgram);
  return 0;
}
