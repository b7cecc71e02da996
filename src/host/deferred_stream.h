#pragma once
#include <ostream>

namespace vd {

// Where a run's messages go: a stream given as it is, or one made by a function at the first
// message. Making a stream builds the locale behind it, a good part of a short run's start-up;
// a run that has nothing to say should not pay for it.
class DeferredStream {
 public:
  DeferredStream(std::ostream& stream) : stream_(&stream) {}  // a stream given as it is
  explicit DeferredStream(std::ostream& (*make)()) : make_(make) {}

  std::ostream& get() {
    if (stream_ == nullptr) stream_ = &make_();
    return *stream_;
  }
  template <typename T>
  std::ostream& operator<<(const T& value) {
    return get() << value;
  }

 private:
  std::ostream* stream_ = nullptr;
  std::ostream& (*make_)() = nullptr;
};

}  // namespace vd
