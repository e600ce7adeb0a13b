// File: testing/page_driver.h
//
// Queries and drives the page of a host window the way a user and a tester
// would: scripts evaluated in the page, input sent through the toolkit (so
// the page gets trusted events, hit-tested by the engine), snapshots of what
// the web view shows.
//
//   PageDriver page(window);
//   ASSERT_TRUE(page.click("button.add"));
//   EXPECT_EQ(page.eval("return document.querySelector('h1').textContent;"), "\"Count: 1\"");
//   page.snapshot(std::string(MARLINDE_TEST_OUTPUT_DIR) + "/demo.png");
//
// Every call spins the main loop until its answer arrives (tests only); input
// calls return once the page has dispatched the input (the engine queues
// pointer and key events apart, so a key sent right after a click could
// otherwise reach the page before the click has moved the focus).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "webui/host/window.h"

namespace webui::host::testing {

class PageDriver {
 public:
  explicit PageDriver(Window& window) : window_(window) {}

  // PageDriver::eval()
  //
  // Runs `body` as the body of an async function in the bridge's script
  // world (`document`, `await` and the bridge's `webui` are there) and
  // returns the value it returns as JSON text ("null" for undefined). An
  // exception or no answer within the timeout gives an error text.
  std::expected<std::string, std::string> eval(std::string_view body);

  // PageDriver::click()
  //
  // Moves the pointer to the centre of the first element matching `selector`
  // and presses and releases `button` (1 primary, 2 middle, 3 secondary)
  // with `modifiers` (GdkModifierType bits) held. False when nothing
  // matches.
  bool click(std::string_view selector, unsigned button = 1, unsigned modifiers = 0);

  // PageDriver::click_at()
  //
  // The same at a point of the web view, in CSS pixels from its top left.
  void click_at(double x, double y, unsigned button = 1, unsigned modifiers = 0);
  void move_to(double x, double y, unsigned modifiers = 0);

  // PageDriver::press_at() / release_at()
  //
  // The two halves of `click_at`, each returning once the page has seen it.
  void press_at(double x, double y, unsigned button = 1, unsigned modifiers = 0);
  void release_at(double x, double y, unsigned button = 1, unsigned modifiers = 0);

  // PageDriver::press_key()
  //
  // Presses and releases the key `keyval` (GDK_KEY_...) with `modifiers`
  // held, on the focused element of the page.
  void press_key(unsigned keyval, unsigned modifiers = 0);

  // PageDriver::wait_for_frame()
  //
  // Waits until the page has drawn a frame with the current DOM.
  bool wait_for_frame();

  // PageDriver::snapshot()
  //
  // Writes what the web view shows to a PNG file; false on failure.
  bool snapshot(const std::string& png_path);

 private:
  void send_button(int type, double x, double y, unsigned button, unsigned modifiers);
  // How many events of `type` ("mousedown", "mouseup", "keyup") the page has seen.
  long seen(const char* type);
  void wait_until_seen(const char* type, long count);
  Window& window_;
  unsigned time_ = 1000;  // event times, increasing; far apart so no two clicks make a double click
};

}  // namespace webui::host::testing
