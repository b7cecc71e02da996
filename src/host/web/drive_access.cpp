/*
 * Asks the page's script whether this tab may write to the drives.
 */
#include "host/web/drive_access.h"

#include <emscripten.h>

EM_JS(int, pageDrivesWritable, (), { return DriveTabs.readOnly ? 0 : 1; });

namespace vd {

bool drivesWritable() { return pageDrivesWritable() != 0; }

}  // namespace vd
