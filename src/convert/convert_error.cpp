/*
 * Gives the converters one common form for reporting a failure that concerns a file.
 */
#include "convert/convert_error.h"

namespace vd {

void failOn(const std::filesystem::path& file, std::string_view reason) {
  throw ConvertError(file.string() + ": " + std::string(reason));
}

}  // namespace vd
