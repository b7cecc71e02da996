#pragma once
#include <string>
#include <string_view>

namespace vd {

// The text with A-Z made a-z and every other byte kept (file names, script words).
inline std::string lowerAscii(std::string_view t) {
  std::string out(t);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace vd
