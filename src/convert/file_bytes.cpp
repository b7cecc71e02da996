/*
 * Reads and writes whole files for the converters and looks up a picture's companion files.
 * Failures are thrown through failOn with the file's name, while findBeside reports a missing file
 * as an empty path.
 */
#include "convert/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "convert/convert_error.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

std::string lowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return s;
}

}  // namespace

std::vector<uint8_t> readFileBytes(const fs::path& file, size_t limit) {
  std::error_code ec;
  // Opening a folder can succeed and fail only at the read, so it is ruled out first to give a
  // clear reason.
  if (fs::is_directory(file, ec)) failOn(file, "is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) failOn(file, std::string("cannot be read: ") + std::strerror(errno));
  std::vector<uint8_t> bytes(limit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  // Reaching the end before `limit` sets the eof and fail bits but not bad, so a short file is no
  // error; gcount gives its length.
  if (in.bad()) failOn(file, "cannot be read: input/output error");
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void writeFileBytes(const fs::path& file, const std::vector<uint8_t>& bytes,
                    const fs::path& shownAs) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows in the stream state before it is tested.
  out.close();
  if (!out) failOn(shownAs, "cannot be written");
}

void refuseToOverwrite(const fs::path& input, const fs::path& output) {
  std::error_code ec;
  // Compares the files themselves, so links and other spellings of a path are caught. An output
  // that does not exist yet gives an error code and false, and passes.
  if (fs::equivalent(input, output, ec)) failOn(output, "would replace " + input.string());
}

fs::path findBeside(const fs::path& file, std::string_view extension) {
  fs::path exact = file;
  exact.replace_extension(extension);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path folder = file.parent_path();
  // A bare file name has an empty parent path, which cannot be iterated.
  if (folder.empty()) folder = ".";
  const std::string wanted = lowerAscii(exact.filename().string());
  std::vector<fs::path> found;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (lowerAscii(e.path().filename().string()) == wanted && e.is_regular_file(ec))
      found.push_back(e.path());
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());  // the same choice on every run
  return found.front();
}

}  // namespace vd
