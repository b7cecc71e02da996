#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/fat_volume.h"

// Files inside FAT disk images, named IMAGE::PATH ("old.d88::PICS/SEA.P16", "disk.d88@2::A.P16"
// for the second disk of a D88 image) wherever a converter takes a file. PATH is a DOS path in
// the image's folders, "/" or "\" between its parts, found without regard to case; it is UTF-8
// here and Shift-JIS on the image.
namespace vd::imagepath {

constexpr std::string_view kInsideMark = "::";  // between IMAGE and PATH

struct ImagePath {
  std::filesystem::path image;
  int disk = 1;
  std::string inside;  // the DOS path in Shift-JIS, upper-cased, parts joined by "\"
};

// The image and the path inside it, when `file` is IMAGE::PATH and IMAGE is a regular file.
std::optional<ImagePath> of(const std::filesystem::path& file);

// The file's bytes; ConvertError naming IMAGE::PATH when it cannot be read.
std::vector<uint8_t> read(const std::filesystem::path& file);
// The IMAGE::PATH of the file beside `file` with `extension`, when the image holds one.
std::optional<std::filesystem::path> findBeside(const std::filesystem::path& file,
                                                std::string_view extension);
// Writes files into one image, each replacing the one of its name, in the order given; a
// file is complete on the image before the next is begun.
struct Output {
  std::filesystem::path file;  // IMAGE::PATH
  std::span<const uint8_t> bytes;
};
void write(std::span<const Output> outputs);

// IMAGE or IMAGE@N (disk N of a D88 image) when it names a regular file.
std::optional<ImagePath> image(const std::filesystem::path& file);
// Whether `file` (IMAGE or IMAGE@N) opens as a disk image with a FAT file system in it.
bool isImage(const std::filesystem::path& file);
// Every file and folder of the image, as IMAGE::PATH, folder by folder and in name order.
struct Found {
  std::string path;
  bool folder = false;
  uint32_t size = 0;
};
std::vector<Found> walk(const std::filesystem::path& file);
// The files of walk() whose name ends with `extension` (any case).
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& file,
                                           std::string_view extension);
// What the image is: its container, the file system's geometry, its free bytes.
struct Summary {
  std::string container;
  fat::Geometry geometry;
  uint64_t freeBytes = 0;
};
Summary summary(const std::filesystem::path& file);
// The last part of PATH ("SEA.P16"), in UTF-8.
std::string fileName(const ImagePath& path);

}  // namespace vd::imagepath
