// File: host_observer.h
//
// Test hooks of the host window: what a test build wants to know about the
// page without polling. The product passes none.
//
//   struct Recorder : webui::host::HostObserver {
//     void batch_applied(std::string_view error) override { ++batches; }
//     int batches = 0;
//   };
#pragma once

#include <string_view>

#include "webui/host/dialogs.h"

namespace webui::host {

class HostObserver {
 public:
  virtual ~HostObserver() = default;

  // The bootstrap page has loaded and its bridge runs; batches flow from now.
  virtual void page_loaded() {}
  // One send of edit batches finished in the page; `error` is empty on
  // success (a failing batch ends the program after this call).
  virtual void batch_applied(std::string_view error) { (void)error; }
  // The page posted an event message (before it reaches the app).
  virtual void message_received(std::string_view message) { (void)message; }
  // A navigation, new window or response other than the bootstrap page was
  // refused.
  virtual void navigation_refused(std::string_view uri) { (void)uri; }
  // The web view's own context menu was asked for and suppressed.
  virtual void context_menu_suppressed() {}
  // A print document's view has ended, with how its print went.
  virtual void print_ended(const PrintResult& result) { (void)result; }
};

}  // namespace webui::host
