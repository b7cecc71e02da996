#pragma once
#include <SDL.h>

namespace vd {

// The buzzer as a square-wave tone of about 2 kHz at low volume. The audio device opens on the
// first tone; a machine without sound stays silent.
class Buzzer {
 public:
  Buzzer() = default;
  ~Buzzer();
  Buzzer(const Buzzer&) = delete;
  Buzzer& operator=(const Buzzer&) = delete;

  void set(bool on);

 private:
  static void fill(void* self, Uint8* stream, int len);
  bool open();

  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;
  int halfPeriod_ = 1;  // samples per half wave, from the device's rate
  int phase_ = 0;       // position in the wave, touched by the audio thread only
};

}  // namespace vd
