/*
 * Produces the tone through an SDL audio callback that writes a square wave sample by sample. The
 * device is opened on demand and afterwards only paused and resumed; SDL opens it paused, so the
 * wave length is set before the callback first runs.
 */
#include "host/sdl/audio.h"

#include <algorithm>
#include <cstdint>

namespace vd {

namespace {
constexpr int kToneHz = 2000;
constexpr int kSampleRate = 48000;
constexpr Uint16 kBufferSamples = 512;
constexpr int16_t kAmplitude = 2400;  // about 7 % of full scale
}  // namespace

Buzzer::~Buzzer() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool Buzzer::open() {
  if (device_ != 0) return true;
  if (unavailable_) return false;
  // Failure is assumed until the end, so a failed attempt is not repeated on every later tone.
  unavailable_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &Buzzer::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // At 48000 Hz this gives 12 samples high and 12 low, a wave of 2000 Hz.
  halfPeriod_ = std::max(1, have.freq / (2 * kToneHz));
  unavailable_ = false;
  return true;
}

void Buzzer::set(bool on) {
  if (!on && device_ == 0) return;
  if (!open()) return;
  // A paused device plays silence and costs no time.
  SDL_PauseAudioDevice(device_, on ? 0 : 1);
}

void Buzzer::fill(void* self, Uint8* stream, int len) {
  auto& b = *static_cast<Buzzer*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int samples = len / static_cast<int>(sizeof(int16_t));
  for (int i = 0; i < samples; ++i) {
    out[i] = b.phase_ < b.halfPeriod_ ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    // Keeping the phase between calls joins the wave across buffers.
    b.phase_ = (b.phase_ + 1) % (2 * b.halfPeriod_);
  }
}

}  // namespace vd
