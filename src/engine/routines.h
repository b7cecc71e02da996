#pragma once
#include <cstdint>

#include "engine/work_segment.h"
#include "platform/machine.h"

namespace vd {

// Entry offsets of the routines in the image; the logic names a routine by it.
enum class Routine : uint16_t {
  kUsr0 = 0x1F00,    // tile editor
  kUsr1 = 0x2200,    // swatch centres
  kUsr2 = 0x2390,    // brush back to full footprint
  kUsr3 = 0x10CA,    // editor column blocks
  kUsr4 = 0x12A0,    // panel swatch grid
  kUsr5 = 0x124A,    // panel tile preview
  kUsr6 = 0x24F9,    // intensity fill
  kAcm = 0x1600,     // save the panel area
  kPscren = 0x1640,  // restore the panel area
  kPscre = 0x1C20,   // one brush stamp
};

// The mouse state record handed to the reference routines.
struct MouseRecord {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
};

// The engine: the routines of the image, working on the drawing page's planes, the text layer's
// cells and the work segment. They talk to the logic only through the segment's cells.
class Engine {
 public:
  Engine(Machine& machine, WorkSegment& segment) : m_(machine), seg_(segment) {}

  // Integer-argument routines: the argument is given back unchanged.
  int16_t run(Routine r, int16_t argument);
  // Reference routines (ACM, PSCREN, PSCRE); they read CX and DX and write none of the five.
  void run(Routine r, MouseRecord& record);

  void usr0();
  void usr1();
  void usr2();
  void usr3();
  void usr4();
  void usr5();
  void usr6();
  void acm(int x, int y);
  void pscren();
  void pscre(int x, int y);

 private:
  Machine& m_;
  WorkSegment& seg_;
};

}  // namespace vd
