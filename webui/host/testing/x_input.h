// File: testing/x_input.h
//
// Real input for window tests, as a user's pointer and keyboard give it:
// xdotool moves the X pointer, presses buttons and keys through the X server
// (its XTEST extension), and the events reach the window through the display
// like any others, with the window system deciding where they go.
//
//   XInput input(window, page);
//   input.click_at(120, 40);        // CSS pixels from the web view's top left
//   input.key("ctrl+s");            // xdotool's key names, to the window
//   input.type("a note");           // text, key by key
//
// Every call waits until the page has seen what it sent, spinning the main
// loop (tests only). Needs the xdotool program (scripts/setup-deps).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webui/host/testing/page_driver.h"

typedef struct _GtkWidget GtkWidget;
#include "webui/host/window.h"

namespace webui::host::testing {

class XInput {
 public:
  XInput(Window& window, PageDriver& page) : window_(window), page_(page) {}

  // XInput::click_at()
  //
  // Moves the pointer to (x, y) of the web view, in CSS pixels, and presses
  // and releases `button` (1 primary, 2 middle, 3 secondary), with the keys
  // `modifiers` held (xdotool's names: "ctrl", "shift+ctrl") when given.
  void click_at(double x, double y, int button = 1, std::string_view modifiers = {});

  // XInput::press_at() / move_to() / release()
  //
  // A drag in its parts: the pointer moves to (x, y) of the web view and
  // presses `button`; it moves to (x, y), which may lie past the web view's
  // edges (a held press keeps its events coming to the page); the button is
  // released where the pointer is.
  void press_at(double x, double y, int button = 1);
  void move_to(double x, double y);
  void release(int button = 1);

  // XInput::click()
  //
  // The same at the centre of the first element matching `selector`; false
  // when nothing matches.
  bool click(std::string_view selector, int button = 1);

  // XInput::scroll_at()
  //
  // Turns the wheel `steps` notches with the pointer at (x, y): button 4
  // up, 5 down, 6 left, 7 right. Returns once the page has seen the wheel
  // events (the engine may merge some) and no more come.
  void scroll_at(double x, double y, int wheel_button, int steps);

  // XInput::key()
  //
  // Presses and releases `keys` (xdotool's form: "ctrl+s", "Escape") with
  // the keyboard focus on the window.
  void key(std::string_view keys);

  // XInput::type()
  //
  // Types `text` (UTF-8) into the focused element, a key at a time, and
  // waits until the page has seen its last key.
  void type(std::string_view text);

  // XInput::request_close()
  //
  // What a window manager sends when the user clicks the window's close
  // button: the WM_DELETE_WINDOW message, through the X server.
  void request_close();

  // The screen point of (x, y) in the web view, in pixels.
  std::pair<int, int> screen_point(double x, double y) const;

  // XInput::move_pointer()
  //
  // Moves the pointer to the screen point (x, y) and waits until it is
  // there.
  static void move_pointer(int x, int y);

  // The X window id of a realised toplevel, as xdotool takes it.
  static std::string x_window_id(GtkWidget* toplevel);

  // run_xdotool()
  //
  // Runs xdotool with `args`, waiting for it; false when it failed.
  static bool run_xdotool(const std::vector<std::string>& args);

 private:
  // How many events of `type` the page has seen since the counters were set.
  long seen(const char* type);
  void wait_until_seen(const char* type, long count);
  std::string window_id() const;

  Window& window_;
  PageDriver& page_;
};

}  // namespace webui::host::testing
