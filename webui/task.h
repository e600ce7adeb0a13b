// File: task.h
//
// Tasks: C++20 coroutines that run on the UI loop, and the awaitables they
// wait on.
//
//   webui::Task load(AppState app, std::string path) {   // parameters by value
//     auto bytes = co_await host.read_file(path);          // a host awaitable
//     app.load_document(std::move(bytes));
//   }
//   spawner.spawn(load(app, path));
//
// A spawned task starts in a later loop job, never inside `spawn`, and every
// later step also runs in its own loop job, never inside the code that woke
// it. The runtime owns the frame: it is destroyed when the task ends, when
// its owning component is unmounted, or when the app ends.
//
// Awaitables are pluggable: an awaitable's `await_suspend` takes
// `std::coroutine_handle<webui::Task::promise_type>` and keeps
// `webui::Waker::of(handle)`; calling `wake()` on it later (from any callback
// of the UI thread) schedules the next step. `Future`/`Completer` is the
// ready-made form for one value, which the host uses for file reads and
// dialogs.
//
// Write task functions with parameters taken by value: a coroutine keeps its
// parameters, but not the captures of a lambda that has returned.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "webui/fatal.h"
#include "webui/runtime.h"

namespace webui {

class Task {
 public:
  struct promise_type {
    std::weak_ptr<Runtime> runtime;
    TaskId id = 0;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Started by the runtime in a loop job, never inside its caller.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // The runtime destroys the finished frame.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { fatal("a task ended with an exception"); }
  };

  Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}
  Task& operator=(Task&&) = delete;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // A task that was never spawned is destroyed unstarted.
  ~Task() {
    if (frame_) frame_.destroy();
  }

  // Task::release()
  //
  // Hands the frame over (to the runtime).
  std::coroutine_handle<promise_type> release() { return std::exchange(frame_, {}); }

 private:
  explicit Task(std::coroutine_handle<promise_type> frame) : frame_(frame) {}
  std::coroutine_handle<promise_type> frame_;
};

// Waker
//
// Schedules the next step of one suspended task. Waking a task that has
// ended, or whose app has ended, does nothing.
class Waker {
 public:
  static Waker of(std::coroutine_handle<Task::promise_type> frame) {
    return Waker(frame.promise().runtime, frame.promise().id);
  }
  void wake() const {
    if (auto runtime = runtime_.lock()) runtime->schedule_resume(task_);
  }
  void wake_when_caught_up() const {
    if (auto runtime = runtime_.lock()) runtime->resume_when_caught_up(task_);
  }

 private:
  Waker(std::weak_ptr<Runtime> runtime, TaskId task) : runtime_(std::move(runtime)), task_(task) {}
  std::weak_ptr<Runtime> runtime_;
  TaskId task_;
};

// Spawner
//
// Spawns tasks owned by one scope (see `Scope::spawner`) or by the root.
class Spawner {
 public:
  Spawner(std::weak_ptr<Runtime> runtime, ScopeId owner) : runtime_(std::move(runtime)), owner_(owner) {}

  // Spawner::spawn()
  //
  // Starts `task` in a later loop job. When the owner or the app is gone, the
  // task is destroyed unstarted.
  void spawn(Task task) const;

 private:
  std::weak_ptr<Runtime> runtime_;
  ScopeId owner_;
};

// yield_now()
//
// Suspends the task and continues it in a later loop job, after the jobs
// already posted.
inline auto yield_now() {
  struct Awaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> frame) const { Waker::of(frame).wake(); }
    void await_resume() const noexcept {}
  };
  return Awaiter{};
}

// view_caught_up()
//
// Suspends the task until the page shows everything the app has rendered,
// what the task wrote so far included: for work done in steps that the
// page must keep up with (each step's edits applied before the next step
// runs), so that a slow page is not handed more than it can take.
inline auto view_caught_up() {
  struct Awaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> frame) const {
      Waker::of(frame).wake_when_caught_up();
    }
    void await_resume() const noexcept {}
  };
  return Awaiter{};
}

template <class T>
struct FutureState {
  std::optional<T> value;
  std::optional<Waker> waiter;
};

// Future
//
// Awaitable once; yields the value its `Completer` supplied. A future whose
// completer never completes leaves its task suspended until the task's owner
// ends.
template <class T>
class Future {
 public:
  explicit Future(std::shared_ptr<FutureState<T>> state) : state_(std::move(state)) {}
  bool await_ready() const noexcept { return state_->value.has_value(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> frame) const { state_->waiter = Waker::of(frame); }
  T await_resume() const { return std::move(*state_->value); }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

// Completer
//
// Supplies the value of one `Future`. Copyable, so a host callback can hold
// it; only the first `complete` counts.
template <class T>
class Completer {
 public:
  explicit Completer(std::shared_ptr<FutureState<T>> state) : state_(std::move(state)) {}

  void complete(T value) const {
    if (state_->value.has_value()) return;
    state_->value.emplace(std::move(value));
    if (auto waiter = std::exchange(state_->waiter, std::nullopt)) waiter->wake();
  }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

// make_future()
//
// A connected future and completer.
template <class T>
std::pair<Future<T>, Completer<T>> make_future() {
  auto state = std::make_shared<FutureState<T>>();
  return {Future<T>(state), Completer<T>(state)};
}

}  // namespace webui
