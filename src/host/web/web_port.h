#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "host/composer.h"
#include "host/web/input_queue.h"
#include "platform/host_port.h"
#include "platform/machine.h"

namespace vd {

// The machine's host in a browser tab: real time, the page's inputs taken into the machine at
// its input queries, and a frame put on the canvas when the picture changed, at most about 60
// times a second. The program's loops run on the browser's own thread, so the port gives the
// browser its turn at every frame, and when many queries in a row find nothing new it lets the
// tab sleep until the next input or frame.
class WebPort : public HostPort {
 public:
  WebPort();
  InputQueue& inputs() { return inputs_; }

  void inputQuery(Machine& m) override;
  void pause(Machine& m, int64_t micros) override;
  int64_t nowMicros() const override;
  void buzzer(bool on) override;
  void breathe(Machine& m) override;
  // Puts the machine's last picture on the canvas now, changed or not; for the program's end.
  void presentLast(const Machine& m);

 private:
  bool takeInputs(Machine& m);
  void presentWhenDue(const Machine& m);
  void yieldWhenDue();

  InputQueue inputs_;
  Composer composer_;
  std::unique_ptr<Composer::Frame> frame_;
  std::unique_ptr<Composer::Frame> shown_;
  std::unique_ptr<std::array<uint32_t, Composer::kPixels>> rgba_;
  const double startMillis_;
  int64_t nextFrame_ = 0;
  int64_t nextYield_ = 0;
  int64_t lastTake_ = 0;
  int quietQueries_ = 0;
  bool firstFrame_ = true;
};

}  // namespace vd
