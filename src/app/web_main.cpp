#include "app/painter.h"
#include "host/web/browser_host.h"

// The browser build: the page has mounted the drives before this runs.
int main() {
  vd::runInBrowser(vd::painterOn);
  return 0;
}
