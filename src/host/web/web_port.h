#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "host/composer.h"
#include "host/frame_schedule.h"
#include "host/host_pacing.h"
#include "host/web/input_queue.h"
#include "platform/host_port.h"

namespace vd {

class Machine;

// The machine's host in a browser tab: real time, the page's inputs taken into the machine at
// its input queries, and a frame put on the canvas when the machine changed the screen or a
// blink phase came (see FrameSchedule). The program's loops run on the browser's own thread, so
// the port gives the browser its turn at least once a frame; when nothing happens the queries
// let the tab sleep until the next input or the next moment something is due (see HostPacing).
class WebPort : public HostPort {
 public:
  WebPort();
  InputQueue& inputs() { return inputs_; }
  // Frames made since the start, whole or with only the pointer drawn again.
  uint64_t framesMade() const { return framesMade_; }

  void inputQuery(Machine& m) override;
  void pause(Machine& m, int64_t micros) override;
  int64_t nowMicros() const override;
  void buzzer(bool on) override;
  void breathe(Machine& m) override;
  void wakeBy(int64_t micros) override { pacing_.wakeBy(micros); }
  // Puts what changed since the last frame on the canvas without waiting; for the program's end.
  void presentLast(Machine& m);

 private:
  bool takeInputs(Machine& m);
  bool waitFor(Machine& m, int64_t micros);  // see HostPacing::Wait
  bool busy(const Machine& m) const;
  void presentWhenDue(Machine& m);
  void show(const FrameSchedule::Update& u);
  void yieldWhenDue();

  InputQueue inputs_;
  Composer composer_{true};
  FrameSchedule frames_;
  HostPacing pacing_;
  std::unique_ptr<Composer::Frame> frame_;
  std::unique_ptr<std::array<uint32_t, Composer::kPixels>> rgba_;
  const double startMillis_;
  int64_t nextYield_ = 0;
  int64_t lastTake_ = 0;
  uint64_t framesMade_ = 0;
};

}  // namespace vd
