// Writes the program's icon (convert/program_icon.h) as a PNG, for the install.
#include <iostream>

#include "convert/convert_error.h"
#include "convert/png_output.h"
#include "convert/program_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: veldran_icongen OUT.png\n";
    return 2;
  }
  try {
    vd::writePicture(argv[1], vd::programIcon());
  } catch (const vd::ConvertError& e) {
    std::cerr << "veldran_icongen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
