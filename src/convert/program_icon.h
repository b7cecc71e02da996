#pragma once
#include "convert/indexed_image.h"

namespace vd {

// The program's 48 x 48 icon, drawn from its own default tiles and palette: six rows of six
// tiles in a diagonal of colours. The installed icon and the page's icon both come from here.
IndexedImage programIcon();

}  // namespace vd
