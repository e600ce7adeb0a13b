#include "webui/host/testing/recorder.h"

namespace webui::host::testing {

void Recorder::page_loaded() {
  loaded = true;
  loaded_at = std::chrono::steady_clock::now();
}

void Recorder::batch_applied(std::string_view error) {
  last_batch = std::chrono::steady_clock::now();
  if (batches++ == 0) first_batch = last_batch;
  if (!error.empty()) batch_errors.emplace_back(error);
}

void Recorder::message_received(std::string_view message) {
  messages.emplace_back(message);
  message_times.push_back(std::chrono::steady_clock::now());
}

void Recorder::navigation_refused(std::string_view uri) { refused.emplace_back(uri); }

void Recorder::context_menu_suppressed() { ++context_menus; }

void Recorder::print_ended(const PrintResult& result) { prints.push_back(result); }

}  // namespace webui::host::testing
