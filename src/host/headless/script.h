#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vd::script {

// What a script line does. `tap` and `click` are read as their three steps (down, wait, up),
// and `code N` as typing that one byte.
enum class Op : uint8_t {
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
  kDumpCells,
  kDumpPalette,
  kExpectText,
  kExpectPixel,
  kExpectByte,
  kExpectEnded,
  kExpectGlance,
};

// dump and expect commands still run on the final state when the program has ended.
bool runsAfterEnd(Op op);
// shot and dump commands write a file.
bool writesFile(Op op);

// One command as the runner uses it.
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
  std::string bytes;           // type: Shift-JIS bytes; expect text, glance: the Shift-JIS text
  std::filesystem::path file;  // shot, dump
};

// The commands of a script, stored compactly (a long script holds millions): each in a few
// bytes, its text or file name in one shared pool. Reading one gives it back as a Command.
class CommandList {
 public:
  class Iterator {
   public:
    Iterator(const CommandList& list, size_t at) : list_(&list), at_(at) {}
    Command operator*() const { return (*list_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const CommandList* list_;
    size_t at_;
  };

  void push_back(const Command& c);
  Command operator[](size_t i) const;
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size()); }
  // Bytes held, the pool included.
  size_t storedBytes() const;
  void shrinkToFit();

 private:
  // 16 bytes: what a command needs beside its line fits one 64-bit payload.
  struct Packed {
    uint64_t payload;  // wait: microseconds; text: pool offset and length; x and y; byte offset
    int32_t line;
    Op op;
    uint8_t small;  // key, button, page; expect text: column
    uint8_t value;  // palette number, byte, button down; expect text: row
  };
  // Filled a chunk at a time, so that growing copies at most one chunk's commands.
  static constexpr size_t kChunk = 1 << 16;
  static constexpr size_t kFirstChunk = 16;

  std::vector<std::vector<Packed>> chunks_;
  size_t size_ = 0;
  std::string pool_;
};

struct Error {
  int line;
  std::string message;
};

struct Script {
  CommandList commands;
  std::vector<Error> errors;  // the first kMaxErrors wrong lines, in order
  int moreErrors = 0;         // wrong lines after those
};

constexpr size_t kMaxErrors = 100;

// Reads a script a line at a time, so that the text itself is never held whole.
class Parser {
 public:
  // One line, without its line feed.
  void addLine(std::string_view line);
  Script take();

 private:
  Script script_;
  int lineNumber_ = 0;
};

// Reads a whole script. A TEXT is double-quoted UTF-8 with the escapes \" \\ and \xHH; an \xHH
// byte goes into the Shift-JIS text as it is (so that any byte can be typed), the rest is
// converted from UTF-8. A FILE is a word or a TEXT.
Script parse(std::string_view text);

}  // namespace vd::script
