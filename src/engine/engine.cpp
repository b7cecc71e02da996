#include "engine/routines.h"
#include "platform/error.h"

namespace vd {

int16_t Engine::run(Routine r, int16_t argument) {
  switch (r) {
    case Routine::kUsr0:
      usr0();
      break;
    case Routine::kUsr1:
      usr1();
      break;
    case Routine::kUsr2:
      usr2();
      break;
    case Routine::kUsr3:
      usr3();
      break;
    case Routine::kUsr4:
      usr4();
      break;
    case Routine::kUsr5:
      usr5();
      break;
    case Routine::kUsr6:
      usr6();
      break;
    default:
      throw MachineError(err::kIllegalCall);
  }
  return argument;
}

void Engine::run(Routine r, MouseRecord& record) {
  switch (r) {
    case Routine::kAcm:
      acm(record.cx, record.dx);
      break;
    case Routine::kPscren:
      pscren();
      break;
    case Routine::kPscre:
      pscre(record.cx, record.dx);
      break;
    default:
      throw MachineError(err::kIllegalCall);
  }
}

}  // namespace vd
