#pragma once
#include <array>
#include <cstdint>

#include "formats/palette_format.h"

namespace vd {

class Machine;

// The program's palette table (8-bit levels) and the operations on its current entry.
class PaletteModel {
 public:
  explicit PaletteModel(Machine& machine) : m_(machine) {}

  static constexpr int kEntries = palette_format::kEntries;
  // Guns: cell index of an entry.
  static constexpr int kRed = 0, kGreen = 1, kBlue = 2;
  // PN: reload the defaults at the next editor opening / loaded / the user said no reload.
  static constexpr int16_t kReloadPending = 0, kLoaded = -1, kNoReload = 255;

  using Table = palette_format::Table;

  static const Table kDefault;

  // The defaults into the table; into the display too once a reload was chosen.
  void loadDefault();
  void fetch();  // the working levels and their code from the current entry
  // After a level step: every entry shown again from the table, back on the opened entry.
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

  // The working level of a gun (0 red, 1 green, 2 blue).
  int level(int gun) const;
  // A new working level of a gun into the current entry, its code and the display; the levels
  // have now been changed.
  void storeLevel(int gun, int value);

  const Table& table() const { return table_; }
  int entry() const { return entry_; }
  int currentCode() const { return code_; }
  int16_t reload() const { return reload_; }
  bool showDefaults() const { return showDefaults_; }
  bool levelsChanged() const { return levelsChanged_; }

 private:
  int current() const;  // the current entry as an index of the table
  void recompute();     // the code from the working levels
  void writeCurrent();  // the code into the display's current entry

  Machine& m_;
  Table table_{};                    // PAL
  int entry_ = 0;                    // PP: the current entry
  int openedEntry_ = 0;              // PZ: the entry the editor opened on
  int red_ = 0;                      // RE: working levels of the current entry
  int green_ = 0;                    // GR
  int blue_ = 0;                     // BU
  int code_ = 0;                     // GRB
  int16_t reload_ = kReloadPending;  // PN: typed at the system-value prompt
  bool showDefaults_ = false;        // LC: a default load writes the display too
  bool levelsChanged_ = false;       // SW3B: a level step happened since the last reapply
};

}  // namespace vd
