#pragma once
#include <random>
#include <string>

namespace vd {

struct ProgramState;

// Steps the red, green and blue levels of four palette entries at a time.
class PaletteEditor {
 public:
  explicit PaletteEditor(ProgramState& p) : p_(p) {}

  float LY = 0;
  float LX = 8;  // text column of the numbers
  std::string KY;

  void open();       // returns on ESC
  void showGroup();  // the four numbers of group LY

  // Level steps on the current entry, carrying along the chain blue -> red -> green -> blue.
  void stepUp(int gun);
  void stepDown(int gun);

 private:
  void testLevelKeys();
  void nextGroup();
  void previousGroup();
  void markGroup();
  void systemValuePrompt();
  int groupRow(int line) const;  // text row of line 0..3 of group LY

  ProgramState& p_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace vd
