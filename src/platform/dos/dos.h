#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

class TextLayer;

// A drive letter mapped to a host folder, or to a FAT disk image when `folder` is a file.
struct DriveConfig {
  std::filesystem::path folder;
  bool readOnly = false;
  std::optional<uint64_t> capacity;  // bytes; free = capacity - bytes of the files on it
  int disk = 1;                      // of an image holding several (D88), the first is 1
};

// Drives mapped for a run, by letter; an unmapped drive is not ready.
using DriveMap = std::map<char, DriveConfig>;

constexpr int kRecordBytes = 256;

// DOS-style file services over host folders or disk images standing for drives A:, B:, C:. Paths
// are Shift-JIS texts such as "A:\WORK\PIC1.p16". Every failure raises MachineError with the DOS
// error number. Nothing a path names can reach outside its drive's folder.
class Dos {
 public:
  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  void mapDrive(char letter, DriveConfig config);  // letter 'A'..'C'
  void unmapDrive(char letter);
  // While held (holds nest), every path on a drive starts from the drive's folder as it was
  // first opened during the hold, so that files written together land in one folder even if
  // the drive's folder is renamed or replaced meanwhile.
  void holdDrives();
  void releaseDrives();

  // Record files (file numbers 1 and 2). Fields are counted from 0 in the order bound; record
  // numbers below 1 raise 5.
  void openRecordFile(std::string_view path, int number);
  // The same for a file that exists: false, with nothing opened or made, when the path names no
  // file in a folder that exists.
  bool openExistingRecordFile(std::string_view path, int number);
  void bindFields(int number, const std::vector<int>& widths);
  void leftFill(int number, int field, std::string_view text);
  void rightFill(int number, int field, std::string_view text);
  std::string fieldText(int number, int field) const;
  void recordWrite(int number, int64_t record);
  // Whole records `first`, `first` + 1, ... from `records` (a multiple of 256 bytes), as that
  // many record writes with the buffer filled from them would leave the file, the buffer and the
  // last record number, failing at the same record, in few system calls.
  void recordWriteRun(int number, int64_t first, std::span<const uint8_t> records);
  void recordRead(int number, int64_t record);
  // The bytes recordRead would put in the buffer, read ahead, followed by those of the whole
  // records after it that were read ahead too, leaving the buffer and the last record number as
  // they are; empty when only recordRead can get them. Valid until the file's next operation.
  std::span<const uint8_t> recordPeek(int number, int64_t record);
  double recordCount(int number) const;
  double lastRecord(int number) const;
  // False for a file opened for reading only, whose record writes raise 61.
  bool isWritable(int number) const;
  // A file on a disk image is written to the image here; a failure raises, the file closed.
  void close(int number);
  // Closes every file, as a failed or cancelled operation does: a file on a disk image that
  // cannot be written back keeps the image's old file, without a second error.
  void closeAll();
  bool isOpen(int number) const;
  const std::array<uint8_t, kRecordBytes>& recordBuffer(int number) const;

  // Memory images of a stretch of a 64 KiB segment.
  void memorySave(std::string_view path, std::span<const uint8_t> segment, int offset, int length);
  void memoryLoad(std::string_view path, std::span<uint8_t> segment, int offset);

  double freeSpace(std::string_view driveText);
  void makeDirectory(std::string_view path);
  // Prints the entries matching the file pattern `pattern` on the text layer; `stopRequested`
  // is asked between entries and ends the listing early when it answers true.
  void listDirectory(std::string_view pattern, TextLayer& text,
                     const std::function<bool()>& stopRequested);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Holds the drives for as long as it lives.
class DriveHold {
 public:
  explicit DriveHold(Dos& dos) : dos_(dos) { dos_.holdDrives(); }
  ~DriveHold() { dos_.releaseDrives(); }
  DriveHold(const DriveHold&) = delete;
  DriveHold& operator=(const DriveHold&) = delete;

 private:
  Dos& dos_;
};

}  // namespace vd
