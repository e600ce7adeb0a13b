// File: testing/manual_loop.h
//
// A headless UI loop that runs its jobs only when asked.
//
//   webui::testing::ManualLoop loop;
//   webui::App app(loop, sink, root);
//   loop.run_until_idle();   // first flush: the page is built
//
// Posted jobs run first, in order; an idle job runs only when no posted job
// is waiting, as on the desktop host's loop.
#pragma once

#include <cstddef>
#include <deque>

#include "webui/loop.h"

namespace webui::testing {

class ManualLoop final : public Loop {
 public:
  void post(Job job) override { jobs_.push_back(std::move(job)); }
  void post_idle(Job job) override { idle_jobs_.push_back(std::move(job)); }

  // ManualLoop::run_one()
  //
  // Runs one job; false when there was none.
  bool run_one();

  // ManualLoop::run_until_idle()
  //
  // Runs jobs until none is waiting or `limit` jobs have run; returns how
  // many ran.
  std::size_t run_until_idle(std::size_t limit = 100000);

  bool idle() const { return jobs_.empty() && idle_jobs_.empty(); }

 private:
  std::deque<Job> jobs_;
  std::deque<Job> idle_jobs_;
};

}  // namespace webui::testing
