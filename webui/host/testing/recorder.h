// File: testing/recorder.h
//
// A host observer that records what the window reports, for assertions.
//
//   Recorder recorder;
//   Window window(loop, {.title = "t", .observer = &recorder});
//   ASSERT_TRUE(run_until([&] { return recorder.loaded; }));
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "webui/host/host_observer.h"

namespace webui::host::testing {

struct Recorder final : HostObserver {
  void page_loaded() override;
  void batch_applied(std::string_view error) override;
  void message_received(std::string_view message) override;
  void navigation_refused(std::string_view uri) override;
  void context_menu_suppressed() override;
  void print_ended(const PrintResult& result) override;

  bool loaded = false;
  std::chrono::steady_clock::time_point loaded_at{};
  int batches = 0;                       // sends of batches that finished
  std::vector<std::string> batch_errors;
  std::chrono::steady_clock::time_point first_batch{};
  std::chrono::steady_clock::time_point last_batch{};
  std::vector<std::string> messages;     // event messages, in order
  std::vector<std::chrono::steady_clock::time_point> message_times;  // when each arrived
  std::vector<std::string> refused;      // refused navigation addresses
  int context_menus = 0;
  std::vector<PrintResult> prints;       // how each print ended, in order
};

}  // namespace webui::host::testing
