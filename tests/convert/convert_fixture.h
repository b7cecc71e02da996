#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/png_reader.h"
#include "convert/subcommands.h"
#include "support/temp_folder.h"

namespace vd::test {

namespace fs = std::filesystem;

// A fresh folder for each test, and the subcommands run on files in it.
class ConvertFixture : public ::testing::Test {
 public:
  fs::path at(const std::string& name) const { return dir / name; }

  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(at(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> readBytes(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

  struct Run {
    int status = -1;
    std::string out, err;
  };
  // `veldran ARGS…`, where "@NAME" in an argument stands for the file NAME of the folder.
  Run run(std::vector<std::string> args) const {
    std::vector<std::string_view> views;
    for (std::string& a : args) {
      if (a.starts_with("@")) a = at(a.substr(1)).string();
      views.push_back(a);
    }
    std::ostringstream out, err;
    Run r;
    r.status = runSubcommand(views, out, err).value_or(-1);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // Pixel i of a PNG in the folder as 0xAARRGGBB.
  static uint32_t argb(const RgbaImage& image, size_t i) {
    const uint8_t* p = &image.rgba[4 * i];
    return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }

  TempFolder folder{"veldran-convert"};
  fs::path dir = folder.path();
};

// Writes an RGBA PNG (4 bytes a pixel) through libpng's own simplified interface.
inline void writeRgbaPng(const fs::path& file, int width, int height,
                         const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr));
}

// A palette file's 256 bytes, computed from the format: entry e's levels at 3e, then 0Dh 0Ah.
inline std::vector<uint8_t> paletteFile(const std::vector<std::array<uint8_t, 3>>& levels) {
  std::vector<uint8_t> file(256);
  for (size_t e = 0; e < levels.size(); ++e)
    for (size_t k = 0; k < 3; ++k) file[3 * e + k] = levels[e][k];
  file[48] = 0x0D;
  file[49] = 0x0A;
  return file;
}

}  // namespace vd::test
