#pragma once

namespace vd {

// The screen the file menu runs on: it is drawn again after a file error, and shows the names of
// the picture and the pattern after a save or load.
class MenuScreen {
 public:
  virtual void redraw() = 0;
  virtual void showNames() = 0;

 protected:
  ~MenuScreen() = default;
};

}  // namespace vd
