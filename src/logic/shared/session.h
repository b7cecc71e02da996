#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace vd {

enum class SwatchShape : int16_t { kCircular = 1, kSquare = 2 };  // RAD
enum class Screen : int16_t { kMain = 0, kPatternEdit = 1 };      // SW

// What more than one screen reads: the swatch shape, the brush delay, the screen the program is
// on and the names of the picture and the pattern last loaded or saved.
class Session {
 public:
  SwatchShape swatchShape() const { return swatchShape_; }
  void toggleSwatchShape() {
    swatchShape_ =
        swatchShape_ == SwatchShape::kCircular ? SwatchShape::kSquare : SwatchShape::kCircular;
  }
  // A real number: it is typed at a prompt, and fractions are valid.
  float brushDelay() const { return brushDelay_; }
  void setBrushDelay(float delay) { brushDelay_ = delay; }
  Screen screen() const { return screen_; }
  void enter(Screen screen) { screen_ = screen; }
  const std::string& pictureName() const { return pictureName_; }
  void setPictureName(std::string name) { pictureName_ = std::move(name); }
  void startNewPicture() { pictureName_ = kNewName; }
  const std::string& patternName() const { return patternName_; }
  void setPatternName(std::string name) { patternName_ = std::move(name); }

 private:
  static constexpr const char* kNewName = "new";

  SwatchShape swatchShape_ = SwatchShape::kSquare;  // RAD
  float brushDelay_ = 100;                          // SP
  Screen screen_ = Screen::kMain;                   // SW
  std::string pictureName_ = kNewName;              // SIMNAME
  std::string patternName_ = kNewName;              // STNAME
};

}  // namespace vd
