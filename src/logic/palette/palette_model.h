#pragma once
#include <array>
#include <cstdint>

namespace vd {

class Machine;

// The program's palette table (8-bit levels) and the operations on its current entry.
class PaletteModel {
 public:
  explicit PaletteModel(Machine& machine) : m_(machine) {}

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
  void fetch();         // RE, GR, BU from PAL(PP); GRB
  void recompute();     // GRB from RE, GR, BU
  void writeCurrent();  // display entry PP = GRB
  void reapply();
  // The 12-bit display code 0xGRB of 8-bit levels.
  static int code(int red, int green, int blue);

  // The palette editor opens on `entry`: it is the current entry and the one to come back to.
  void openAt(int entry);
  void select(int entry);  // the current entry
  void backToOpenedEntry();
  // The answer at the system-value prompt: 0 reloads the defaults at the next opening, 255 not.
  void chooseReload(int16_t answer);
  // A loaded table: every entry taken and shown, back on the opened entry; a pending reload is
  // done with.
  void loadTable(const Table& table);

  // The working level RE, GR or BU of a gun (0 red, 1 green, 2 blue).
  float level(int gun) const;
  // A new working level of a gun into the current entry, its code and the display; the levels
  // have now been changed.
  void storeLevel(int gun, float value);

 private:
  int current() const;  // PP as an entry index

  Machine& m_;
};

}  // namespace vd
