// File: testing/x_input.h
//
// Input through the X server, as a hand gives it: the pointer is moved and
// the buttons and keys pressed with xdotool (XTEST), so GTK, the web view and
// the page see what a user's mouse and keyboard would send.
//
//   XInput input(window);
//   ASSERT_TRUE(input.click_at(120, 40));   // CSS pixels from the view's top left
//   ASSERT_TRUE(input.type("a note"));
//   ASSERT_TRUE(input.key("ctrl+z"));
//
// Each call returns once xdotool has sent the events; GTK handles them when
// the main loop next runs, so wait for their effect in the page. The window
// must be shown; tests run under xvfb-run, where no window manager moves it.
#pragma once

#include <string>
#include <string_view>

#include "webui/host/window.h"

namespace webui::host::testing {

class XInput {
 public:
  explicit XInput(Window& window) : window_(window) {}

  // XInput::click_at()
  //
  // Gives the window the input focus, moves the pointer to the point (x, y)
  // of the web view in CSS pixels, and clicks `button` (1 primary, 3
  // secondary). False when xdotool fails or the view is not on screen.
  bool click_at(double x, double y, int button = 1);

  // XInput::type()
  //
  // Types `text` (UTF-8) on the focused element.
  bool type(std::string_view text);

  // XInput::key()
  //
  // Presses a key combination in xdotool's form ("Return", "ctrl+s").
  bool key(std::string_view combination);

 private:
  bool focus();
  Window& window_;
};

}  // namespace webui::host::testing
