// File: memo.h
//
// Memos: derived values that recompute when a signal they read is written.
//
//   webui::Memo<double> scale = webui::use_memo(cx, [ui] { return ui.read()->zoom / 100.0; });
//   double s = scale.get();   // subscribes like a signal read
//
// A woken memo is marked stale and recomputed at the next flush, or earlier
// when it is read; it wakes its own readers only when the new value differs
// from the old (`operator==`).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "webui/fatal.h"
#include "webui/runtime.h"
#include "webui/signal.h"

namespace webui {

template <class T>
class MemoState final : public Observer {
 public:
  MemoState(Runtime& runtime, std::function<T()> compute) : Observer(runtime), compute_(std::move(compute)) {
    cell_ = std::make_shared<Cell<T>>(runtime, run());
  }

  void wake() override {
    if (stale_) return;
    stale_ = true;
    runtime().queue_memo(id());
  }
  void settle() override { refresh(); }

  // MemoState::refresh()
  //
  // Recomputes a stale memo; writes (and so wakes its readers) only when the
  // value changed.
  void refresh() {
    if (!stale_) return;
    stale_ = false;
    T value = run();
    if (value == cell_->value) return;
    cell_->begin_write();
    cell_->value = std::move(value);
    cell_->end_write();
  }

  // Points the memo at the closure of the latest render.
  void set_compute(std::function<T()> compute) { compute_ = std::move(compute); }
  const std::shared_ptr<Cell<T>>& cell() const { return cell_; }

 private:
  T run() {
    if (computing_) fatal("memo read inside its own computation");
    computing_ = true;
    clear_subscriptions();
    ObserverScope current(runtime(), this);
    T value = compute_();
    computing_ = false;
    return value;
  }

  std::function<T()> compute_;
  std::shared_ptr<Cell<T>> cell_;
  bool stale_ = false;
  bool computing_ = false;
};

// Memo
//
// A copyable read-only handle to a memo's value.
template <class T>
class Memo {
 public:
  Memo() = default;
  explicit Memo(std::weak_ptr<MemoState<T>> state) : state_(std::move(state)) {}

  ReadGuard<T> read() const {
    auto state = state_.lock();
    if (!state) fatal("memo used after its owner is gone");
    state->refresh();
    return Signal<T>(state->cell()).read();
  }
  T get() const { return *read(); }

  bool operator==(const Memo& other) const {
    return !state_.owner_before(other.state_) && !other.state_.owner_before(state_);
  }

 private:
  std::weak_ptr<MemoState<T>> state_;
};

}  // namespace webui
