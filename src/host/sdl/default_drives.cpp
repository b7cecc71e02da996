/*
 * Turns environment values into folders, trying them in order of preference; a value
 * absoluteFolder turns down counts as unset, so the next one gets its turn.
 */
#include "host/sdl/default_drives.h"

namespace vd {

std::optional<std::filesystem::path> absoluteFolder(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path p(value);
  if (!p.is_absolute()) return std::nullopt;
  return p;
}

std::optional<std::filesystem::path> defaultDriveRoot(const char* xdgDataHome, const char* home) {
  if (auto data = absoluteFolder(xdgDataHome)) return *data / kAppFolder;
  if (auto h = absoluteFolder(home)) return *h / ".local" / "share" / kAppFolder;
  return std::nullopt;
}

}  // namespace vd
