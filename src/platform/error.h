#pragma once
#include <stdexcept>
#include <string>

namespace vd {

// A failed service reports one of the machine's error numbers (5 argument out of range, 53 file
// not found, ...). Only file operations catch it; anywhere else it stops the program.
struct MachineError : std::runtime_error {
  explicit MachineError(int number)
      : std::runtime_error("error " + std::to_string(number)), number(number) {}
  int number;
};

// Error numbers raised by the services.
namespace err {
constexpr int kIllegalCall = 5;
constexpr int kOverflow = 6;
constexpr int kFieldOverflow = 50;
constexpr int kDeviceFault = 51;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kAlreadyOpen = 54;
constexpr int kInputPastEnd = 55;
constexpr int kBadFileName = 56;
constexpr int kNotOpen = 60;
constexpr int kWriteProtected = 61;
constexpr int kNotReady = 62;
constexpr int kIoError = 64;
constexpr int kFileExists = 65;
constexpr int kDiskFull = 68;
constexpr int kNoSuchDrive = 70;
constexpr int kPathExists = 75;
constexpr int kPathNotFound = 76;
constexpr int kNoMouse = 79;
constexpr int kReadOnlyMedium = 83;
constexpr int kBadParameter = 84;
constexpr int kNoData = 100;
}  // namespace err

}  // namespace vd
