/*
 * Opens libimagequant at run time and fills a table of function pointers from it. Each lookup that
 * fails closes the library again and throws, so a caller gets a complete table or an exception.
 */
#include "convert/imagequant_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace vd {
namespace {

// Throws what the loader last said; a library that was opened is closed first.
[[noreturn]] void fail(const char* file, void* library) {
  // The text is copied before dlclose, which may overwrite or clear the loader's message.
  const char* said = dlerror();
  const std::string why = said != nullptr ? said : "no reason given";
  if (library != nullptr) dlclose(library);
  throw std::runtime_error(std::string("cannot load ") + file + " (" + why +
                           "); --reduce needs libimagequant installed");
}

template <typename Function>
void find(void* library, const char* file, const char* name, Function& out) {
  void* address = dlsym(library, name);
  if (address == nullptr) fail(file, library);
  out = reinterpret_cast<Function>(address);
}

}  // namespace

ImageQuantLibrary loadImageQuant(const char* file) {
  // RTLD_NOW resolves the library's own symbols here, so a broken installation fails at loading
  // and not in the middle of a reduction.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) fail(file, nullptr);
  ImageQuantLibrary q{};
  find(library, file, "liq_attr_create", q.attrCreate);
  find(library, file, "liq_attr_destroy", q.attrDestroy);
  find(library, file, "liq_set_max_colors", q.setMaxColors);
  find(library, file, "liq_set_min_posterization", q.setMinPosterization);
  find(library, file, "liq_image_create_rgba", q.imageCreateRgba);
  find(library, file, "liq_image_destroy", q.imageDestroy);
  find(library, file, "liq_image_quantize", q.imageQuantize);
  find(library, file, "liq_result_destroy", q.resultDestroy);
  find(library, file, "liq_set_dithering_level", q.setDitheringLevel);
  find(library, file, "liq_write_remapped_image", q.writeRemappedImage);
  find(library, file, "liq_get_palette", q.getPalette);
  // The handle is dropped without dlclose because the pointers are valid only while the library
  // stays loaded.
  return q;
}

const ImageQuantLibrary& imageQuant() {
  // When loading throws, the static stays uninitialised and the next call tries again.
  static const ImageQuantLibrary library = loadImageQuant(kImageQuantFile);
  return library;
}

}  // namespace vd
