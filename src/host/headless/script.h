#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vd::script {

// What a script line does. `tap` and `click` are read as their three steps (down, wait, up),
// and `code N` as typing that one byte.
enum class Op {
  kWait,
  kPress,
  kRelease,
  kType,
  kMouse,
  kButton,
  kShot,
  kDumpPage,
  kDumpText,
  kDumpSegment,
  kDumpPalette,
  kExpectText,
  kExpectPixel,
  kExpectByte,
  kExpectEnded,
};

// dump and expect commands still run on the final state when the program has ended.
bool runsAfterEnd(Op op);

struct Command {
  Op op = Op::kWait;
  int line = 0;
  int64_t micros = 0;          // wait
  int key = 0;                 // press, release: PC-98 key code
  int button = 0;              // button: 1 left, 2 right
  bool down = false;           // button
  int x = 0, y = 0;            // mouse, expect pixel; expect text: column, row
  int page = 0;                // dump page, expect pixel
  int offset = 0;              // expect byte
  int value = 0;               // expect pixel: palette number; expect byte: byte
  std::string bytes;           // type: Shift-JIS bytes; expect text: the Shift-JIS text
  std::filesystem::path file;  // shot, dump
};

struct Error {
  int line;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
  std::vector<Error> errors;  // every wrong line, in order
};

// Reads a whole script. A TEXT is double-quoted UTF-8 with the escapes \" \\ and \xHH; an \xHH
// byte goes into the Shift-JIS text as it is (so that any byte can be typed), the rest is
// converted from UTF-8. A FILE is a word or a TEXT.
Script parse(std::string_view text);

}  // namespace vd::script
