#pragma once
#include <array>
#include <cstdint>

namespace vd {

struct ProgramState;

// The program's palette table (8-bit levels) and the operations on its current entry.
class PaletteModel {
 public:
  explicit PaletteModel(ProgramState& p) : p_(p) {}

  static constexpr int kEntries = 16;
  // Guns: cell index of an entry.
  static constexpr int kRed = 0, kGreen = 1, kBlue = 2;
  // PN: reload the defaults at the next editor opening / loaded / the user said no reload.
  static constexpr int16_t kReloadPending = 0, kLoaded = -1, kNoReload = 255;

  using Table = std::array<std::array<uint8_t, 3>, kEntries>;  // red, green, blue

  static const Table kDefault;

  Table PAL{};
  float PP = 0, PZ = 0;
  float RE = 0, GR = 0, BU = 0, GRB = 0;
  int16_t PN = 0, LC = 0, SW3B = 0;

  void loadDefault();
  void fetch();              // RE, GR, BU from PAL(PP); GRB
  void recompute();          // GRB from RE, GR, BU
  void writeCurrent();       // display entry PP = GRB
  void storeLevel(int gun);  // 0 red, 1 green, 2 blue
  void reapply();
  // The 12-bit display code 0xGRB of 8-bit levels.
  static int code(int red, int green, int blue);
  // The working level RE, GR or BU of a gun.
  float& level(int gun);

 private:
  int current() const;  // PP as an entry index

  ProgramState& p_;
};

}  // namespace vd
