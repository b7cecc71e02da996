#include "convert/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <exception>
#include <string>

#include "convert/convert_error.h"

namespace vd {
namespace {

constexpr int kChannels = 4;
constexpr size_t kSignatureBytes = 8;
constexpr png_uint_32 kOpaqueFiller = 0xFF;
constexpr int kByteDepth = 8;

// What the callbacks share with the read: libpng is C, so nothing may be thrown through it. A
// failure is kept here and libpng is left by png_error.
struct ReadState {
  InputFile* in = nullptr;
  size_t held = 0;  // bytes libpng holds now
  std::exception_ptr thrown;
  std::string message;
};

ReadState& stateOf(png_structp png) { return *static_cast<ReadState*>(png_get_io_ptr(png)); }

// libpng's allocations, counted against kPngWorkingBytes: each block carries its size before it.
constexpr size_t kHeader = alignof(std::max_align_t);

png_voidp countedMalloc(png_structp png, png_alloc_size_t size) {
  auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
  if (size > kPngWorkingBytes || state->held + size > kPngWorkingBytes) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  state->held += size;
  return block + kHeader;
}

void countedFree(png_structp png, png_voidp p) {
  if (p == nullptr) return;
  auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  state->held -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

// Reads all `n` bytes; false at the end of the file or when the read threw (kept in `state`).
bool readAll(ReadState& state, png_bytep to, size_t n) {
  try {
    while (n > 0) {
      const size_t got = state.in->read(to, n);
      if (got == 0) return false;
      to += got;
      n -= got;
    }
    return true;
  } catch (...) {
    state.thrown = std::current_exception();
    return false;
  }
}

void readBytes(png_structp png, png_bytep to, size_t n) {
  if (!readAll(stateOf(png), to, n)) png_error(png, "the file ends early");
}

extern "C" void noteError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  if (state->message.empty()) state->message = message;
  png_longjmp(png, 1);
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Each step is false when libpng failed (the state's message says why); nothing in them needs
// unwinding when libpng jumps out.
bool readHeader(ReadStructs& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_info(s.png, s.info);
  return true;
}

bool isPalette(const ReadStructs& s) {
  return png_get_color_type(s.png, s.info) == PNG_COLOR_TYPE_PALETTE;
}

// The transforms to 8-bit RGBA; a palette picture is read as one index a byte, which
// colourIndices() looks up, since libpng draws an index past the palette black without a word.
bool setTransforms(ReadStructs& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  const png_uint_32 width = png_get_image_width(s.png, s.info);
  if (isPalette(s)) {
    png_set_packing(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    return png_get_rowbytes(s.png, s.info) == width;
  }
  const int colourType = png_get_color_type(s.png, s.info);
  png_set_expand(s.png);  // low depths to 8 bits, a tRNS colour to alpha
  png_set_strip_16(s.png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s.png);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(s.png, s.info, PNG_INFO_tRNS))
    png_set_filler(s.png, kOpaqueFiller, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  return png_get_rowbytes(s.png, s.info) == size_t{width} * kChannels &&
         png_get_bit_depth(s.png, s.info) == kByteDepth;
}

bool readRows(ReadStructs& s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

// Row y's indices were read into the last quarter of its RGBA row: each pixel, left to right,
// overwrites only indices already looked up.
void colourIndices(const ReadStructs& s, RgbaImage& image, const std::filesystem::path& file) {
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(s.png, s.info, &entries, &count);
  png_bytep alpha = nullptr;
  int alphas = 0;
  png_get_tRNS(s.png, s.info, &alpha, &alphas, nullptr);
  const size_t width = static_cast<size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = &image.rgba[static_cast<size_t>(y) * width * kChannels];
    const uint8_t* index = row + width * (kChannels - 1);
    for (size_t x = 0; x < width; ++x) {
      const int i = index[x];
      if (i >= count) {
        failOn(file, "damaged PNG file (a pixel names colour " + std::to_string(i) +
                         ", past the palette's " + std::to_string(count) + ")");
      }
      const png_color c = entries[i];
      const uint8_t a = i < alphas ? alpha[i] : kOpaqueFiller;
      uint8_t* p = row + x * kChannels;
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = a;
    }
  }
}

}  // namespace

RgbaImage readPng(InputFile& in) {
  const std::vector<uint8_t> signature = in.readUpTo(kSignatureBytes);
  if (signature.size() != kSignatureBytes || png_sig_cmp(signature.data(), 0, kSignatureBytes) != 0)
    failOn(in.path(), "not a PNG file");

  ReadState state;
  state.in = &in;
  ReadStructs s;
  s.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, noteError, ignoreWarning, &state,
                                   countedMalloc, countedFree);
  if (s.png == nullptr) failOn(in.path(), "cannot be read: out of memory");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) failOn(in.path(), "cannot be read: out of memory");
  png_set_read_fn(s.png, &state, readBytes);
  png_set_sig_bytes(s.png, kSignatureBytes);
  // Every chunk but the picture's own (IHDR, PLTE, tRNS, IDAT, IEND) is skipped unread.
  png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  const auto failed = [&](const char* what) {
    if (state.thrown) std::rethrow_exception(state.thrown);
    failOn(in.path(), std::string(what) + " (" + state.message + ")");
  };

  if (!readHeader(s)) failed("not a readable PNG file");
  const png_uint_32 width = png_get_image_width(s.png, s.info);
  const png_uint_32 height = png_get_image_height(s.png, s.info);
  if (width > kMaxReadWidth || height > kMaxReadHeight) {
    failOn(in.path(), "is " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, larger than the 640 x 400 screen");
  }
  if (!setTransforms(s)) failed("not a readable PNG file");
  RgbaImage out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * kChannels);
  std::vector<png_bytep> rows(height);
  const size_t indexOffset = isPalette(s) ? size_t{width} * (kChannels - 1) : 0;
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = &out.rgba[size_t{y} * width * kChannels + indexOffset];
  if (!readRows(s, rows.data())) failed("damaged PNG file");
  if (isPalette(s)) colourIndices(s, out, in.path());
  return out;
}

RgbaImage readPng(const std::filesystem::path& file) {
  InputFile in(file);
  return readPng(in);
}

}  // namespace vd
