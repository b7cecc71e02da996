#pragma once
#include <cstdint>
#include <string>

namespace vd {

struct ProgramState;

// The 128 x 128 selection panel: swatches of one colour bank, tile and paint-size previews.
class Panel {
 public:
  explicit Panel(ProgramState& p) : p_(p) {}

  int16_t GX = 0, LX = 0;  // panel origin
  float AXX = 0, BYY = 0;  // its text cell
  float C = 0;             // colour bank
  float B = 0;             // selected swatch
  int16_t BLOCK = 0;       // offset of the bank's first tile
  int16_t DLT = 24, LI = 20, XXY = 10, XYY = 10;

  static constexpr int kCellWidth = 8, kCellHeight = 16;  // pixels of a text cell

  // The text cell at the panel origin.
  int originColumn() const { return GX / kCellWidth; }
  int originRow() const { return LX / kCellHeight; }

  // Opens the panel; returns when it closes with the left button or SPACE (f9 goes on to the
  // pattern-edit screen and does not return).
  void open();

 private:
  // Counts left-button releases until there is one.
  void waitLeftRelease();
  void redrawSwatches();
  void tilePreview();
  void pick();
  void close();

  ProgramState& p_;
};

}  // namespace vd
