#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "convert/convert_error.h"
#include "convert_fixture.h"

namespace vd {
namespace {

using test::ConvertFixture;
namespace fs = std::filesystem;

// Beyond what the process held before: the picture, libpng's capped working memory, slack.
constexpr long kMostGrowthKb = 32 * 1024;

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk whose header claims `claimed` bytes of data while only `data` follows.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data,
              uint32_t claimed) {
  putBigEndian(out, claimed);
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A 16 x 16 grey PNG's header and then a chunk of `type` that claims `claimed` bytes.
std::vector<uint8_t> chunkBomb(const char* type, uint32_t claimed) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putBigEndian(header, 16);
  putBigEndian(header, 16);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  putChunk(png, "IHDR", header, static_cast<uint32_t>(header.size()));
  std::vector<uint8_t> text(std::string_view("Comment").begin(), std::string_view("Comment").end());
  text.push_back(0);
  text.resize(80, 'x');
  putChunk(png, type, text, claimed);
  return png;
}

// The growth of the peak resident memory while a child reads `file` (the child's peak, less
// what it shared with this process when it began).
long peakGrowthKb(const fs::path& file, std::string& message) {
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string what = "read";
    try {
      readPng(file);
    } catch (const ConvertError& e) {
      what = e.what();
    }
    (void)!write(pipeEnds[1], what.data(), what.size());
    _exit(0);
  }
  close(pipeEnds[1]);
  char buffer[512];
  ssize_t n;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) message.append(buffer, n);
  close(pipeEnds[0]);
  int status = 0;
  rusage used{};
  wait4(child, &status, 0, &used);
  return used.ru_maxrss - before.ru_maxrss;
}

class PngMemoryTest : public ConvertFixture {};

TEST_F(PngMemoryTest, AChunkThatClaimsGigabytesCostsNoMemory) {
  struct Bomb {
    const char* type;
    uint32_t claimed;
  };
  // Text, profile and palette chunks are the ones a reader would buffer whole; 0x7fffffff is
  // the largest length a chunk may claim, 0x3fffffff what libpng's own test files claim.
  for (const Bomb& b :
       {Bomb{"tEXt", 0x7fffffff}, Bomb{"zTXt", 0x3fffffff}, Bomb{"iTXt", 0x3fffffff},
        Bomb{"iCCP", 0x7fffffff}, Bomb{"sPLT", 0x3fffffff}, Bomb{"juNk", 0x7fffffff}}) {
    SCOPED_TRACE(b.type);
    writeBytes("bomb.png", chunkBomb(b.type, b.claimed));
    std::string message;
    const long growth = peakGrowthKb(at("bomb.png"), message);
    EXPECT_LT(growth, kMostGrowthKb) << "KiB";
    EXPECT_EQ(message, at("bomb.png").string() + ": not a readable PNG file (the file ends early)");
  }
}

}  // namespace
}  // namespace vd
