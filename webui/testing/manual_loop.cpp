#include "webui/testing/manual_loop.h"

#include <utility>

namespace webui::testing {

bool ManualLoop::run_one() {
  auto& queue = jobs_.empty() ? idle_jobs_ : jobs_;
  if (queue.empty()) return false;
  Job job = std::move(queue.front());
  queue.pop_front();
  job();
  return true;
}

std::size_t ManualLoop::run_until_idle(std::size_t limit) {
  std::size_t ran = 0;
  while (ran < limit && run_one()) ++ran;
  return ran;
}

}  // namespace webui::testing
