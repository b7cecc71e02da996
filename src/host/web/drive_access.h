#pragma once

namespace vd {

// False when another tab of the painter has the drives (web/drive_tabs.js): this tab then maps
// them write-protected, so that neither overwrites the other's saves.
bool drivesWritable();

}  // namespace vd
