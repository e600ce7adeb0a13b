// File: channel.h
//
// Coroutines with an unbounded first-in first-out channel.
//
//   webui::Task open_files(webui::Receiver<std::string> paths, AppState app) {
//     while (auto path = co_await paths.next()) load(app, *path);   // one at a time
//   }
//   auto opener = webui::use_coroutine<std::string>(cx, [app](webui::Receiver<std::string> rx) {
//     return open_files(std::move(rx), app);
//   });
//   opener.send(path);
//
// `send` never blocks and never runs the receiver inside the call: a waiting
// receiver continues in a later loop job. The receiver takes the messages in
// the order sent; after `close`, `next` yields the messages still queued,
// then nothing (an empty optional), which ends the usual receive loop.
#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "webui/scope.h"
#include "webui/task.h"

namespace webui {

template <class T>
struct ChannelState {
  std::deque<T> queue;
  bool closed = false;
  std::optional<Waker> receiver;

  void wake_receiver() {
    if (auto waker = std::exchange(receiver, std::nullopt)) waker->wake();
  }
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}

  // Receiver::next()
  //
  // Awaits the next message; an empty optional once the channel is closed
  // and drained.
  auto next() const {
    struct Awaiter {
      ChannelState<T>& state;
      bool await_ready() const noexcept { return !state.queue.empty() || state.closed; }
      void await_suspend(std::coroutine_handle<Task::promise_type> frame) const { state.receiver = Waker::of(frame); }
      std::optional<T> await_resume() const {
        if (state.queue.empty()) return std::nullopt;
        T value = std::move(state.queue.front());
        state.queue.pop_front();
        return value;
      }
    };
    return Awaiter{*state_};
  }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

// Coroutine
//
// The sending end of a coroutine's channel; copies send into the same queue.
template <class T>
class Coroutine {
 public:
  explicit Coroutine(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}

  // Coroutine::send()
  //
  // Queues `value`; dropped when the channel is closed.
  void send(T value) const {
    if (state_->closed) return;
    state_->queue.push_back(std::move(value));
    state_->wake_receiver();
  }

  // Coroutine::close()
  //
  // Ends the channel once the queued messages are taken.
  void close() const {
    state_->closed = true;
    state_->wake_receiver();
  }

  bool operator==(const Coroutine& other) const { return state_ == other.state_; }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class CoroutineHook final : public HookSlot {
 public:
  explicit CoroutineHook(std::shared_ptr<ChannelState<T>> held) : state(std::move(held)) {}
  std::shared_ptr<ChannelState<T>> state;
};

// use_coroutine()
//
// At the first render, makes a channel and spawns `make(receiver)` (a
// function returning a `webui::Task`), owned by this component; returns the
// sending end, the same at every render.
template <class T, class Make>
Coroutine<T> use_coroutine(Scope& cx, Make make) {
  auto& hook = cx.use_hook<CoroutineHook<T>>([&] {
    auto state = std::make_shared<ChannelState<T>>();
    cx.spawner().spawn(make(Receiver<T>(state)));
    return std::make_unique<CoroutineHook<T>>(state);
  });
  return Coroutine<T>(hook.state);
}

}  // namespace webui
