#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace vd {

enum class SwatchShape : int16_t { kCircular = 1, kSquare = 2 };  // RAD
enum class Screen : int16_t { kMain = 0, kPatternEdit = 1 };      // SW

// Where the painter waits, for a host's glance (see logic/glance.h): set for as long as a screen
// or question is up, by a Session::Visit.
enum class Place : uint8_t {
  kTitle,
  kMain,
  kPanel,
  kPatternEdit,
  kTileEditor,
  kPaletteEditor,
  kFileMenu,
  kPrompt,
  kQuitQuestion,
  kEnded,
};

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

  Place place() const { return place_; }
  // The place for the visit's lifetime; the one before it comes back when it ends, also when a
  // jump leaves the screen.
  class Visit {
   public:
    Visit(Session& session, Place place) : session_(session), before_(session.place_) {
      session.place_ = place;
    }
    ~Visit() { session_.place_ = before_; }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

   private:
    Session& session_;
    Place before_;
  };
  // For good: the program has ended.
  void end() { place_ = Place::kEnded; }

 private:
  static constexpr const char* kNewName = "new";

  SwatchShape swatchShape_ = SwatchShape::kSquare;  // RAD
  float brushDelay_ = 100;                          // SP
  Screen screen_ = Screen::kMain;                   // SW
  std::string pictureName_ = kNewName;              // SIMNAME
  std::string patternName_ = kNewName;              // STNAME
  Place place_ = Place::kTitle;
};

}  // namespace vd
