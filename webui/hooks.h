// File: hooks.h
//
// Hooks: per-instance state a component asks for at each render, matched by
// call order (call them unconditionally, in the same order, at every render).
//
//   webui::Node viewer(webui::Scope& cx) {
//     auto app = webui::use_context<AppState>(cx);          // nearest provider
//     auto hovered = webui::use_signal(cx, std::optional<std::string>());
//     auto zoom = webui::use_memo(cx, [app] { return app.ui.read()->zoom; });
//     webui::use_effect(cx, [app] { if (app.document.read()->is_modified) ...; });
//     ...
//   }
//
// `use_memo`, `use_effect` and `use_callback` keep one instance for the life
// of the component and point it at the closure of the latest render.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "webui/callback.h"
#include "webui/fatal.h"
#include "webui/memo.h"
#include "webui/scope.h"
#include "webui/signal.h"
#include "webui/task.h"

namespace webui {

template <class T>
class SignalHook final : public HookSlot {
 public:
  explicit SignalHook(std::shared_ptr<Cell<T>> held) : cell(std::move(held)) {}
  std::shared_ptr<Cell<T>> cell;
};

// use_signal()
//
// A signal owned by this component, holding `initial` (or, when `initial` is
// callable, what it returns) from the first render on. The same signal at
// every render; it ends with the component.
template <class Init, bool = std::is_invocable_v<Init>>
struct SignalValue {
  using type = std::decay_t<Init>;
};
template <class Init>
struct SignalValue<Init, true> {
  using type = std::decay_t<std::invoke_result_t<Init>>;
};

template <class Init>
auto use_signal(Scope& cx, Init&& initial) {
  using T = typename SignalValue<Init>::type;
  auto& hook = cx.use_hook<SignalHook<T>>([&] {
    if constexpr (std::is_invocable_v<Init>) {
      return std::make_unique<SignalHook<T>>(std::make_shared<Cell<T>>(cx.runtime(), std::forward<Init>(initial)()));
    } else {
      return std::make_unique<SignalHook<T>>(std::make_shared<Cell<T>>(cx.runtime(), std::forward<Init>(initial)));
    }
  });
  return Signal<T>(hook.cell);
}

template <class T>
class MemoHook final : public HookSlot {
 public:
  explicit MemoHook(std::shared_ptr<MemoState<T>> held) : state(std::move(held)) {}
  std::shared_ptr<MemoState<T>> state;
};

// use_memo()
//
// A value computed by `compute` at the first render and again whenever a
// signal it read is written; readers wake only when it changed.
template <class F>
auto use_memo(Scope& cx, F compute) {
  using T = std::decay_t<std::invoke_result_t<F&>>;
  bool first = false;
  auto& hook = cx.use_hook<MemoHook<T>>([&] {
    first = true;
    return std::make_unique<MemoHook<T>>(std::make_shared<MemoState<T>>(cx.runtime(), compute));
  });
  if (!first) hook.state->set_compute(std::move(compute));
  return Memo<T>(hook.state);
}

// EffectState
//
// An effect's observer: queued to run after the render is committed, then
// again after each write of a signal it read, at most once per flush.
class EffectState final : public Observer {
 public:
  EffectState(Runtime& runtime, std::function<void()> run);
  void wake() override;
  void settle() override;
  void set_function(std::function<void()> run) { run_ = std::move(run); }

 private:
  std::function<void()> run_;
  bool pending_ = false;
};

class EffectHook final : public HookSlot {
 public:
  explicit EffectHook(std::unique_ptr<EffectState> held) : state(std::move(held)) {}
  std::unique_ptr<EffectState> state;
};

// use_effect()
//
// Runs `run` after the first render is committed (the page then holds the
// edits of that render) and again after the flush that follows each write
// of a signal it read.
void use_effect(Scope& cx, std::function<void()> run);

template <class... Args>
class CallbackHook final : public HookSlot {
 public:
  explicit CallbackHook(Callback<Args...> held) : callback(std::move(held)) {}
  Callback<Args...> callback;
};

// use_callback()
//
// A callback of stable identity that calls the closure of the latest render
// (see callback.h).
template <class... Args, class F>
Callback<Args...> use_callback(Scope& cx, F function) {
  bool first = false;
  auto& hook = cx.use_hook<CallbackHook<Args...>>([&] {
    first = true;
    return std::make_unique<CallbackHook<Args...>>(Callback<Args...>::make(function));
  });
  if (!first) hook.callback.point_to(std::move(function));
  return hook.callback;
}

// provide_context()
//
// Makes `value` the context of its type for this component's descendants
// (replacing what this component provided before).
template <class T>
void provide_context(Scope& cx, T value) {
  cx.set_context(std::type_index(typeid(T)), std::make_shared<const T>(std::move(value)));
}

// Readable name of a type for the missing-context message.
std::string type_name(const std::type_info& type);

// use_context()
//
// A copy of the nearest context of type `T` provided by this component or an
// ancestor, else of the root context of that type. None at all is a broken
// invariant and ends the program.
template <class T>
T use_context(Scope& cx) {
  auto value = cx.find_context(std::type_index(typeid(T)));
  if (!value) fatal("no context of type " + type_name(typeid(T)));
  return *static_cast<const T*>(value.get());
}

// spawn()
//
// Spawns `task` owned by this component (see task.h).
inline void spawn(Scope& cx, Task task) { cx.spawner().spawn(std::move(task)); }

}  // namespace webui
