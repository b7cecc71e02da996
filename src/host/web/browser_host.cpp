#include "host/web/browser_host.h"

#include <emscripten.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "host/composer.h"
#include "host/key_names.h"
#include "host/web/canvas_pixel.h"
#include "host/web/drive_access.h"
#include "host/web/page_bridge.h"
#include "host/web/page_input.h"
#include "host/web/web_port.h"
#include "platform/dos/disk_image.h"
#include "platform/dos/dos.h"
#include "platform/error.h"
#include "platform/graphics.h"
#include "platform/machine/machine.h"
#include "platform/mouse.h"

namespace vd {

namespace {
constexpr char kDriveLetters[] = {'A', 'B', 'C'};
// A 1.2 MB floppy disk on each drive: what a person could keep there on the real machine, and a
// bound on what the tab asks of the browser's storage.
constexpr uint64_t kDriveCapacity = 1'261'568;

// The running machine, for the page's buttons and its picture download.
WebPort* gPort = nullptr;
Machine* gMachine = nullptr;
std::function<PainterGlance()> gGlance;
std::string gGlanceJson;
std::array<uint32_t, Composer::kPixels> gPicture;

// The glance's texts are printable ASCII: only quotes and backslashes need escapes.
std::string jsonString(const std::string& text) {
  std::string j = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') j += '\\';
    j += c;
  }
  return j + "\"";
}

// A drive's own folder in the browser's storage.
DriveConfig folderDrive(char letter) {
  DriveConfig config;
  config.folder = std::filesystem::path(kBrowserDriveRoot) / std::string(1, letter);
  config.capacity = kDriveCapacity;
  config.readOnly = !drivesWritable();
  return config;
}

bool isDriveLetter(int letter) {
  return letter >= kDriveLetters[0] && letter <= kDriveLetters[sizeof kDriveLetters - 1];
}

// Input from the page's own controls, for a program still running (and none once it ended).
void pushToRunning(PageInput in) {
  if (gPort == nullptr) return;
  gPort->inputs().push(std::move(in));
  pageWake();
}
}  // namespace

void runInBrowser(const ProgramMaker& makeProgram) {
  WebPort port;
  Machine machine(port);
  for (char letter : kDriveLetters) {
    const DriveConfig config = folderDrive(letter);
    std::filesystem::create_directories(config.folder);
    machine.dos.mapDrive(letter, config);
  }
  gPort = &port;
  gMachine = &machine;
  listenToPage(port.inputs());
  int error = 0;
  try {
    const ProgramHooks program = makeProgram(machine);
    gGlance = program.glance;
    program.run();
  } catch (const MachineError& e) {
    error = e.number;
  }
  gGlance = nullptr;
  stopListening();
  port.presentLast(machine);
  gPort = nullptr;
  gMachine = nullptr;
  pageEnded(error);
}

}  // namespace vd

// Called by the page's script.
extern "C" {

// A PC-98 key of the on-page buttons, by its script name, goes down or up.
EMSCRIPTEN_KEEPALIVE void veldranKey(const char* name, int down) {
  const std::optional<int> code = vd::pc98KeyCode(name);
  if (!code) return;
  vd::PageInput in{vd::PageInput::kKey};
  in.code = *code;
  in.down = down != 0;
  vd::pushToRunning(std::move(in));
}

// Text the IME composed, UTF-8.
EMSCRIPTEN_KEEPALIVE void veldranText(const char* utf8) {
  vd::PageInput in{vd::PageInput::kText};
  in.text = utf8;
  vd::pushToRunning(std::move(in));
}

// A finger on the canvas, as the mouse: to screen pixel `packed` (y * 640 + x), and the left
// (0) or right (2) button going down or up with it, or only the move (button -1).
EMSCRIPTEN_KEEPALIVE void veldranFinger(int packed, int button, int down) {
  vd::PageInput in{button < 0 ? vd::PageInput::kMove : vd::PageInput::kButton};
  in.x = packed % vd::kScreenWidth;
  in.y = packed / vd::kScreenWidth;
  in.code = button == 0 ? vd::Mouse::kLeft : vd::Mouse::kRight;
  in.down = down != 0;
  vd::pushToRunning(std::move(in));
}

// The focus left the painter for another part of the page: nothing it held stays down.
EMSCRIPTEN_KEEPALIVE void veldranFocusLost() {
  if (vd::gPort == nullptr) return;
  vd::releaseAll(vd::gPort->inputs());
  pageWake();
}

// Frames the host has made so far (0 once the program has ended): an idle screen makes none.
EMSCRIPTEN_KEEPALIVE double veldranFramesMade() {
  return vd::gPort == nullptr ? 0 : static_cast<double>(vd::gPort->framesMade());
}

// Where the painter is, as JSON {"screen": NAME, "line": TEXT} (printable ASCII; see
// docs and logic/glance.cpp for the texts), or null when no program runs. The text stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* veldranGlance() {
  if (!vd::gGlance) return nullptr;
  const vd::PainterGlance g = vd::gGlance();
  vd::gGlanceJson =
      "{\"screen\":" + vd::jsonString(g.screen) + ",\"line\":" + vd::jsonString(g.line) + "}";
  return vd::gGlanceJson.c_str();
}

// Bytes each drive holds, for the page's check of a file brought in.
EMSCRIPTEN_KEEPALIVE double veldranDriveCapacity() { return vd::kDriveCapacity; }

// Where the page writes the path of a disk image for veldranMapImage, NUL-terminated (a call
// taking a string would go through ccall, which misbehaves while the painter waits).
EMSCRIPTEN_KEEPALIVE char* veldranImagePath() {
  static std::array<char, 4096> path;
  return path.data();
}

// The page put a disk image at the path in veldranImagePath() (outside the drive folders): drive
// `letter` ('A'..'C') is the FAT disk inside it from now on, its files written straight into the
// image. Returns what is wrong with the image (one line, NUL-terminated), the drive left as it
// was, or "" when it is mapped.
EMSCRIPTEN_KEEPALIVE const char* veldranMapImage(int letter) {
  static std::string problem;
  problem.clear();
  if (vd::gMachine == nullptr || !vd::isDriveLetter(letter)) {
    problem = "the painter is not running";
    return problem.c_str();
  }
  const std::string path = veldranImagePath();
  problem = vd::DiskImage::open(path, 1, false).problem;  // checked, then closed again
  if (!problem.empty()) return problem.c_str();
  vd::DriveConfig config;
  config.folder = path;
  config.readOnly = !vd::drivesWritable();
  vd::gMachine->dos.mapDrive(static_cast<char>(letter), config);
  return problem.c_str();
}

// Drive `letter` back to its own folder.
EMSCRIPTEN_KEEPALIVE void veldranMapFolder(int letter) {
  if (vd::gMachine == nullptr || !vd::isDriveLetter(letter)) return;
  vd::gMachine->dos.mapDrive(static_cast<char>(letter), vd::folderDrive(static_cast<char>(letter)));
}

// The free bytes of drive `letter` as the painter's listing gives them (for an image drive).
EMSCRIPTEN_KEEPALIVE double veldranDriveFree(int letter) {
  if (vd::gMachine == nullptr || !vd::isDriveLetter(letter)) return 0;
  try {
    return vd::gMachine->dos.freeSpace(std::string(1, static_cast<char>(letter)) + ":");
  } catch (const vd::MachineError&) {
    return 0;
  }
}

// Page 0 in the display's colours as 640 x 400 RGBA, or null once the program has ended.
EMSCRIPTEN_KEEPALIVE const uint8_t* veldranPicture() {
  if (vd::gMachine == nullptr) return nullptr;
  const vd::Graphics& gfx = vd::gMachine->gfx;
  const vd::Page& page = gfx.page(0);
  for (int y = 0; y < vd::kScreenHeight; ++y) {
    for (int x = 0; x < vd::kScreenWidth; ++x) {
      const uint32_t rgb = vd::Composer::rgbOfCode(gfx.paletteEntry(page.pixel(x, y)));
      vd::gPicture[y * vd::kScreenWidth + x] = vd::canvasPixel(rgb);
    }
  }
  return reinterpret_cast<const uint8_t*>(vd::gPicture.data());
}
}
