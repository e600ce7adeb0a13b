// The GLib loop under the reactive layer: job order, idle jobs last, and a
// mounted app rendering and waking tasks on it (no display needed).
#include "webui/host/glib_loop.h"

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/app.h"
#include "webui/hooks.h"
#include "webui/testing/stage.h"
#include "webui/host/testing/main_loop.h"
#include "webui/node.h"

namespace webui::host {
namespace {

using ::testing::ElementsAre;
using testing::run_until;

TEST(GLibLoop, RunsPostedJobsInOrderAndIdleJobsWhenNoneWaits) {
  GLibLoop loop;
  std::vector<std::string> log;
  loop.post([&] {
    log.push_back("a");
    loop.post([&] { log.push_back("c (posted by a)"); });
  });
  loop.post_idle([&] { log.push_back("idle"); });
  loop.post([&] { log.push_back("b"); });
  log.push_back("caller");
  ASSERT_TRUE(run_until([&] { return log.size() == 5; }));
  EXPECT_THAT(log, ElementsAre("caller", "a", "b", "c (posted by a)", "idle"));
}

TEST(GLibLoop, DroppedJobsNeverRun) {
  auto ran = std::make_shared<int>(0);
  {
    GLibLoop loop;
    loop.post([ran] { ++*ran; });
    loop.post_idle([ran] { ++*ran; });
  }
  testing::run_for(std::chrono::milliseconds(50));
  EXPECT_EQ(*ran, 0);
  EXPECT_EQ(ran.use_count(), 1) << "the jobs were freed";
}

Task add_when_ready(Future<int> future, Signal<int> count) {
  const int step = co_await future;
  count.set(count.get() + step);
}

TEST(GLibLoop, AnAppRendersAndItsTasksResumeOnIt) {
  GLibLoop loop;
  std::vector<std::string> batches;
  Signal<int> count;
  webui::testing::Body body = [&](Scope& cx) {
    count = use_signal(cx, 0);
    return el("p").child(text("count " + std::to_string(count.get())));
  };
  App app(loop, [&](const std::string& batch) { batches.push_back(batch); }, webui::testing::staged(body));
  ASSERT_TRUE(run_until([&] { return batches.size() == 1; }));
  EXPECT_THAT(batches[0], ::testing::HasSubstr("count 0"));

  auto [future, completer] = make_future<int>();
  app.spawner().spawn(add_when_ready(std::move(future), count));
  // Completed from a plain GLib callback, as the host's dialogs and reads do.
  auto* held = new Completer<int>(completer);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 20,
      [](gpointer data) {
        static_cast<Completer<int>*>(data)->complete(5);
        return gboolean(G_SOURCE_REMOVE);
      },
      held, [](gpointer data) { delete static_cast<Completer<int>*>(data); });
  ASSERT_TRUE(run_until([&] { return batches.size() == 2; }));
  EXPECT_THAT(batches[1], ::testing::HasSubstr("count 5"));
}

}  // namespace
}  // namespace webui::host
