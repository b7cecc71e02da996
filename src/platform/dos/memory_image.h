#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos/drive.h"

// Memory image files: a byte copy of a stretch of memory followed by the end byte 1Ah.
namespace vd::dosimage {

constexpr uint8_t kEndByte = 0x1A;
constexpr uint64_t kSizeLimit = 0x10000;  // image files of 64 KiB or more are refused

// Writes `bytes` and the end byte to the file at `where`. The bytes go to a hidden file beside
// it that replaces the old file only once it is complete, so a failed save (disk full, I/O
// error) leaves the old file as it was.
void save(Location where, std::span<const uint8_t> bytes);

// Stores the file's bytes, without a last byte 1Ah, at the start of `room`: 53 if missing, 5 if
// 64 KiB or more. What does not fit in `room` is not stored.
void load(const Location& where, std::span<uint8_t> room);

// The bytes of a memory image file of `bytes`, wherever it is stored.
std::vector<uint8_t> encode(std::span<const uint8_t> bytes);
// The bytes a memory image file holds: the file without a last byte 1Ah.
std::span<const uint8_t> contents(std::span<const uint8_t> image);
// As load, for the bytes of a memory image file read from elsewhere (5 if 64 KiB or more).
void decode(std::span<const uint8_t> image, std::span<uint8_t> room);

}  // namespace vd::dosimage
