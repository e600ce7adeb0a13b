#include "webui/task.h"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/channel.h"
#include "webui/hooks.h"
#include "webui/app.h"
#include "webui/testing/harness.h"
#include "webui/testing/manual_loop.h"
#include "webui/testing/stage.h"

namespace webui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Body;
using testing::Harness;
using testing::staged;

Task log_steps(std::vector<std::string>* log, std::string name) {
  log->push_back(name + " started");
  co_await yield_now();
  log->push_back(name + " resumed");
}

TEST(Spawn, ATaskStartsInALaterJobNeverInsideItsCaller) {
  std::vector<std::string> log;
  Spawner spawner(std::weak_ptr<Runtime>(), kRootScope);
  Body body = [&](Scope& cx) {
    spawner = cx.spawner();
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  spawner.spawn(log_steps(&log, "a"));
  spawner.spawn(log_steps(&log, "b"));
  log.push_back("caller done");
  h.settle();
  EXPECT_THAT(log, ElementsAre("caller done", "a started", "b started", "a resumed", "b resumed"));
}

// Writes a signal the page shows, then waits for the page to show it.
Task write_and_wait(Signal<int> shown, std::vector<std::string>* log) {
  for (int step = 1; step <= 2; ++step) {
    shown.set(step);
    co_await view_caught_up();
    log->push_back("step " + std::to_string(step) + " shown");
  }
}

// A host that reports what the page applied holds such a task until the
// page has applied every batch; a page built again (replay) counts as
// caught up with what it lost. A host that reports nothing counts a batch
// applied once handed over.
TEST(ViewCaughtUp, ATaskWaitsUntilThePageHasAppliedWhatItWrote) {
  for (const bool reports : {true, false}) {
    SCOPED_TRACE(reports ? "host reports" : "host silent");
    testing::ManualLoop loop;
    std::vector<std::string> batches;
    std::optional<Signal<int>> shown;
    Body body = [&](Scope& cx) {
      auto value = use_signal(cx, 0);
      shown = value;
      return el("p").child(text(std::to_string(value.get())));
    };
    App app(loop, [&](const std::string& batch) { batches.push_back(batch); }, staged(body));
    if (reports) app.report_applied_batches();
    loop.run_until_idle();
    if (reports) app.batches_applied(batches.size());
    std::vector<std::string> log;
    app.spawner().spawn(write_and_wait(*shown, &log));
    loop.run_until_idle();
    if (!reports) {
      EXPECT_THAT(log, ElementsAre("step 1 shown", "step 2 shown"));
      continue;
    }
    EXPECT_THAT(log, IsEmpty());
    app.batches_applied(1);
    loop.run_until_idle();
    EXPECT_THAT(log, ElementsAre("step 1 shown"));
    app.replay();  // the page lost step 2's batch and was built again
    loop.run_until_idle();
    EXPECT_THAT(log, ElementsAre("step 1 shown"));
    app.batches_applied(1);
    loop.run_until_idle();
    EXPECT_THAT(log, ElementsAre("step 1 shown", "step 2 shown"));
  }
}

Task await_value(Future<std::string> future, std::vector<std::string>* log) {
  log->push_back("waiting");
  std::string value = co_await future;
  log->push_back("got " + value);
}

TEST(Spawn, AHostAwaitableResumesTheTaskOnTheLoop) {
  std::vector<std::string> log;
  Harness h(Node{});
  h.settle();
  auto [future, completer] = make_future<std::string>();
  h.app().spawner().spawn(await_value(std::move(future), &log));
  h.settle();
  ASSERT_THAT(log, ElementsAre("waiting"));
  completer.complete("bytes");  // as from a host callback
  completer.complete("ignored");
  EXPECT_THAT(log, ElementsAre("waiting")) << "completing runs nothing in the caller";
  h.settle();
  EXPECT_THAT(log, ElementsAre("waiting", "got bytes"));
}

TEST(Spawn, AFutureCompletedBeforeItIsAwaitedDoesNotSuspend) {
  std::vector<std::string> log;
  Harness h(Node{});
  auto [future, completer] = make_future<std::string>();
  completer.complete("early");
  h.app().spawner().spawn(await_value(std::move(future), &log));
  h.settle();
  EXPECT_THAT(log, ElementsAre("waiting", "got early"));
}

Task wait_forever(Future<int> never, bool* ended, std::shared_ptr<int> held) {
  (void)held;
  co_await never;
  *ended = true;
}

TEST(Spawn, TasksEndWithTheirComponent) {
  Signal<bool> shown;
  bool ended = false;
  auto held = std::make_shared<int>(0);
  auto [future, completer] = make_future<int>();
  Body child = [&](Scope& cx) {
    use_effect(cx, [&, spawner = cx.spawner()] { spawner.spawn(wait_forever(future, &ended, held)); });
    return Node();
  };
  Body parent = [&](Scope& cx) {
    shown = use_signal(cx, true);
    return shown.get() ? staged<1>(child) : Node();
  };
  Harness h(staged(parent));
  h.settle();
  EXPECT_EQ(held.use_count(), 2) << "the suspended frame holds its parameters";
  shown.set(false);
  h.settle();
  EXPECT_EQ(held.use_count(), 1) << "unmounting destroyed the frame";
  completer.complete(1);
  h.settle();
  EXPECT_FALSE(ended);
}

// ---- coroutines with a channel -------------------------------------------

Task handle_paths(Receiver<std::string> paths, std::vector<std::string>* log) {
  while (auto path = co_await paths.next()) {
    log->push_back("begin " + *path);
    co_await yield_now();  // work that waits, as a file read does
    log->push_back("end " + *path);
  }
  log->push_back("closed");
}

TEST(Coroutine, HandlesMessagesOneAtATimeInTheOrderSent) {
  std::vector<std::string> log;
  std::optional<Coroutine<std::string>> opener;
  int renders = 0;
  Body body = [&](Scope& cx) {
    ++renders;
    opener = use_coroutine<std::string>(cx, [&log](Receiver<std::string> rx) { return handle_paths(std::move(rx), &log); });
    return el("button").on("click", [o = *opener](const Event& e) { o.send(e.value); });
  };
  Harness h(staged(body));
  h.settle();
  const auto& button = h.get({.tag = "button"});
  h.fire(button, "click", {.value = "a.ofd"});
  opener->send("b.ofd");
  opener->send("c.ofd");
  EXPECT_THAT(log, ElementsAre("begin a.ofd", "end a.ofd")) << "sending runs nothing in the caller";
  h.settle();
  opener->close();
  opener->send("after close");
  h.settle();
  EXPECT_THAT(log, ElementsAre("begin a.ofd", "end a.ofd", "begin b.ofd", "end b.ofd", "begin c.ofd", "end c.ofd",
                               "closed"));
  EXPECT_EQ(renders, 1);
}

TEST(Coroutine, TheSameChannelAtEveryRender) {
  Signal<int> tick;
  std::vector<Coroutine<int>> seen;
  std::vector<std::string> log;
  Body body = [&](Scope& cx) {
    tick = use_signal(cx, 0);
    (void)tick.get();
    seen.push_back(use_coroutine<int>(cx, [](Receiver<int> rx) -> Task {
      while (co_await rx.next()) {
      }
    }));
    return Node();
  };
  Harness h(staged(body));
  h.settle();
  tick.set(1);
  h.settle();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace webui
