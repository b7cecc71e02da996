/*
 * Turns the painter's current state into a screen name and one line of help. The place selects a
 * row of one table; while a typed answer is awaited, the prompt row usually replaces it, and the
 * text layer is searched for a known prompt whose meaning becomes the line. Main and panel lines
 * are built from the brush cells instead. The same tables are also handed out as spans and as
 * JSON, so the glance and a host's help share one wording.
 */
#include "logic/shared/glance.h"

#include <string>
#include <vector>

#include "engine/cells.h"
#include "platform/sjis.h"

namespace vd {

namespace {

constexpr GlancePlace kPlaces[] = {
    {Place::kTitle, "title", "title: a key or 1.5 s goes on", false},
    {Place::kMain, "main", nullptr, false},
    {Place::kPanel, "panel",
     "right button picks a tile, ESC other bank, 1-5 size, SPACE or left button closes, "
     "f9 pattern edit",
     false},
    {Place::kPatternEdit, "pattern edit",
     "pattern edit: ESC tiles, SPACE files, # listing, f7 palette, HOME back", false},
    {Place::kTileEditor, "tile editor",
     "tile editor: cursor keys, 0-9 and A-F, ROLL UP/DOWN, ESC back", true},
    {Place::kPaletteEditor, "palette editor",
     "palette editor: keypad + or - (with . or , for red or green), ROLL UP/DOWN entry, "
     "i default palette, ESC back",
     false},
    {Place::kFileMenu, "file menu",
     "file menu: 1 save tiles, 2 load tiles, 3 save picture, 4 load picture, 5 mouse speed, "
     "6 quit, 0 cancel",
     false},
    {Place::kPrompt, "prompt", nullptr, false},
    {Place::kQuitQuestion, "quit question", "quit? Y and RETURN end, anything else goes back",
     false},
    {Place::kEnded, "ended", "ended", false},
};

// Longer texts first where one begins another (the region prompts).
constexpr GlancePrompt kPrompts[] = {
    {"保存ｼﾏｽｶ? Yes <- Y or No <- N ", "keep the picture? Y keeps it, N clears it"},
    {"1 ｶﾗ 5ｦﾆｭｳﾘｮｸ", "choose a paint size: 1-5"},
    {"ﾍﾟｲﾝﾄｻｲｽﾞ= ", "paint size set (keys typed during the notice are dropped)"},
    {"ﾄﾞﾗｲﾌﾞ A ｵｱ B ", "drive? (A, B or C in capitals, RETURN; ~ cancels)"},
    {"ﾃﾞｨﾚｸﾄﾘ ",
     "directory? (folder or RETURN for the root; SHIFT+RETURN asks for a region; ~ cancels)"},
    {"ﾊﾟﾀｰﾝﾃﾞｰﾀｦ 保存ｼﾏｽ｡ﾌｧｲﾙ名", "save the tiles as? (name, RETURN; ~ cancels)"},
    {"ﾊﾟﾀｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名", "load which tiles? (name, RETURN; ~ cancels)"},
    {"ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2",
     "save the region as? (NAME,X1,X2,Y1,Y2, RETURN; ~ cancels)"},
    {"ｽｸﾘｰﾝﾃﾞｰﾀｦ保存ｼﾏｽ｡ﾌｧｲﾙ名", "save the picture as? (name, RETURN; ~ cancels)"},
    {"ｽｸﾘｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名,X1,X2,Y1,Y2",
     "load which region? (NAME,X1,X2,Y1,Y2 as saved, RETURN; ~ cancels)"},
    {"ｽｸﾘｰﾝﾃﾞｰﾀｦﾛｰﾄﾞｼﾏｽ｡ﾌｧｲﾙ名", "load which picture? (name, RETURN; ~ cancels)"},
    {"同名のファイルがあります。", "the file exists: Y overwrites it, any other key keeps it"},
    {"ﾓﾄﾉｶﾞｿﾞｳｦ保存ｼﾏｽ?", "save the picture first? Y stops the load, N loads"},
    {"ﾏｳｽｶｰｿﾙ速度", "mouse speed? (brush delay 0-3000, RETURN)"},
    {" FILES ", "list which files? (e.g. A:*.*, RETURN; RETURN alone goes back)"},
    {"ｶﾗｰｺｰﾄﾞｼｽﾃﾑ値->0", "default palette next time? (0 yes, 255 no, RETURN)"},
    {"BAT ALLOCATION TABLE", "no such drive: RETURN goes on"},
    {"FILE OPEN ERROR", "a file was still open (now closed): RETURN goes on"},
    {"BAT FILE NAME", "bad file name: RETURN goes on"},
    {"DISK FULL", "disk full: RETURN goes on"},
    {"DISK I/O ERROR", "disk I/O error: RETURN goes on"},
    {"DISK OFFLINE", "disk offline (no such drive folder): RETURN goes on"},
    {"FILE WRITE PROTECTED", "write-protected: RETURN goes on"},
    {"FILE NOT FOUND", "file not found: RETURN goes on"},
    {"PATH NOT FOUND", "directory not found: RETURN goes on"},
    {"NO DATA", "the picture file holds no data: RETURN goes on"},
};

// A place without a row falls back to the first one, so the title row has to stay at the front of
// the table.
const GlancePlace& placeRow(Place place) {
  for (const GlancePlace& p : kPlaces) {
    if (p.place == place) return p;
  }
  return kPlaces[0];
}

// The Shift-JIS bytes a row's cells show left of `end`.
std::string rowBytes(const TextLayer& text, int row, int end) {
  std::string bytes;
  for (int column = 0; column < end; ++column) {
    // A wide character fills two cells: the first holds its code and the second only a tail mark,
    // which is skipped so that the character is not counted twice. A code above FF is split high
    // byte first, so 95DB becomes the bytes 95 DB, the order in which the converted prompts hold
    // them.
    const uint16_t code = text.cell(column, row);
    if (code == kWideTail) continue;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
  }
  return bytes;
}

// The meaning of the known prompt nearest before the cursor (left of it on its row, then the rows
// above), if any: an answer is typed after its prompt.
const char* promptMeaning(const TextLayer& text) {
  // Converted to Shift-JIS once, on the first call, and kept in table order, so index i here is
  // also index i in kPrompts.
  static const std::vector<std::string> shown = [] {
    std::vector<std::string> s;
    for (const GlancePrompt& p : kPrompts) s.push_back(sj(p.shown));
    return s;
  }();
  for (int row = text.cursorRow(); row >= 0; --row) {
    // On the cursor's row only the cells left of the cursor count, which keeps the answer's place
    // and anything after it out of the search; rows above are read in full.
    const std::string bytes =
        rowBytes(text, row, row == text.cursorRow() ? text.cursorColumn() : kTextColumns);
    // Within one row the table order decides, not the column. A region prompt contains the whole
    // plain prompt as its beginning, so with the shorter text first the region prompt would never
    // be reported.
    for (size_t i = 0; i < shown.size(); ++i) {
      if (bytes.find(shown[i]) != std::string::npos) return kPrompts[i].meaning;
    }
  }
  return nullptr;
}

// Gives, for example, "size 2, bank 0, tile 5". A negative tile means there is none to name and
// that part is left out; without a paint size the segment is not read at all.
std::string brush(const GlanceSources& s) {
  if (s.paintSize <= 0) return "no size yet";
  std::string b = "size " + std::to_string(s.paintSize);
  const BrushChoice choice = brushChoice(s.segment);
  b += ", bank " + std::to_string(choice.bank);
  if (choice.tile >= 0) b += ", tile " + std::to_string(choice.tile);
  return b;
}

// Escapes quotes and backslashes only, which is enough for the tables here; a text with control
// characters would need more to stay valid JSON.
std::string jsonString(std::string_view text) {
  std::string j = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') j += '\\';
    j += c;
  }
  return j + "\"";
}

}  // namespace

PainterGlance painterGlance(const GlanceSources& s) {
  const GlancePlace* at = &placeRow(s.place);
  // Two places keep their own row while the machine waits: the tile editor, whose key waits are
  // ordinary editing, and the quit question, whose row already explains the answer. Elsewhere a
  // wait for an answer shows as a prompt.
  if (s.awaitingAnswer && !at->readsKeysItself && s.place != Place::kQuitQuestion) {
    at = &placeRow(Place::kPrompt);
  }
  // A row without a line becomes an empty string here, since a std::string must not be built from
  // a null pointer.
  PainterGlance g{at->screen, at->line ? at->line : ""};
  switch (at->place) {
    case Place::kMain:
      g.line = s.paintSize > 0 ? brush(s) : "choose a paint size: SHIFT, then 1-5";
      break;
    // The brush goes in front of the row's fixed key help, so both appear in one line.
    case Place::kPanel:
      g.line = "panel: " + brush(s) + "; " + g.line;
      break;
    case Place::kPrompt:
      if (s.text != nullptr) {
        if (const char* meaning = promptMeaning(*s.text)) g.line = meaning;
      }
      // Reached with an empty line when there is no text layer or no known prompt on it; the name
      // "prompt" then stands in.
      if (g.line.empty()) g.line = g.screen;
      break;
    default:
      break;
  }
  return g;
}

// The spans point at constant tables with static lifetime, so a host may keep them.
std::span<const GlancePlace> glancePlaces() { return kPlaces; }
std::span<const GlancePrompt> glancePrompts() { return kPrompts; }

std::string glanceTableJson() {
  std::string j = "{\"places\":[";
  for (const GlancePlace& p : kPlaces) {
    // Comparing addresses finds the first row, the only one without a comma before it.
    if (&p != kPlaces) j += ',';
    j += "{\"screen\":" + jsonString(p.screen) + ",\"line\":" + jsonString(p.line ? p.line : "") +
         "}";
  }
  j += "],\"prompts\":[";
  for (const GlancePrompt& p : kPrompts) {
    if (&p != kPrompts) j += ',';
    j += "{\"shown\":" + jsonString(p.shown) + ",\"meaning\":" + jsonString(p.meaning) + "}";
  }
  return j + "]}";
}

}  // namespace vd
