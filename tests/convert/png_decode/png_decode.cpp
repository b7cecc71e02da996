// png_decode FILE: the picture as veldran's PNG reader reads it, for a comparison with another
// reader. Prints "WIDTH HEIGHT\n" and the 8-bit RGBA bytes row by row, status 0; or the reader's
// message on stderr, status 1.
#include <cstdio>
#include <iostream>

#include "convert/convert_error.h"
#include "convert/png_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: png_decode FILE\n";
    return 2;
  }
  try {
    const vd::RgbaImage image = vd::readPng(argv[1]);
    std::printf("%d %d\n", image.width, image.height);
    std::fwrite(image.rgba.data(), 1, image.rgba.size(), stdout);
  } catch (const vd::ConvertError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
