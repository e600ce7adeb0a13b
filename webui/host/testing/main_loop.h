// File: testing/main_loop.h
//
// Driving GLib's default main loop from a test body.
//
//   webui::host::testing::init_gtk();
//   ASSERT_TRUE(run_until([&] { return recorder.page_is_loaded; }));
//
// Tests may spin the loop this way; the product never does (it runs one loop
// and never nests one).
#pragma once

#include <chrono>
#include <functional>

namespace webui::host::testing {

using namespace std::chrono_literals;

// init_gtk()
//
// Initialises GTK once per process; ends the program when there is no
// display (window tests run under xvfb-run).
void init_gtk();

// How long a window test waits for what it expects to happen before it
// fails: the web view, the display and the toolkit answer late on a machine
// busy with builds and other tests, and every wait ends as soon as what it
// waits for happens, so a long limit costs a passing test nothing.
inline constexpr std::chrono::milliseconds kPatience = 60s;

// run_until()
//
// Runs main loop iterations until `done()` holds or `timeout` has passed;
// returns `done()`.
bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

// run_for()
//
// Runs main loop iterations for `duration`.
void run_for(std::chrono::milliseconds duration);

}  // namespace webui::host::testing
