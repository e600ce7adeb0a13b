// File: callback.h
//
// Callbacks passed down in props, compared by identity.
//
//   auto on_close = webui::use_callback<>(cx, [menu] { menu.set(std::nullopt); });
//   el("div").child(component(context_menu, MenuProps{x, y, on_close}));
//
// Props compare callbacks by identity. `use_callback` keeps one identity for
// the life of the component that calls it and points it, at every render, to
// the closure of that render: a child given it is not rendered again merely
// because its parent rendered, and it always calls the newest closure.
// `Callback::make` gives a fresh identity each time (so a child taking it
// renders again with its parent). A default callback does nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace webui {

template <class... Args>
class Callback {
 public:
  using Function = std::function<void(Args...)>;

  Callback() = default;

  static Callback make(Function function) {
    Callback callback;
    callback.target_ = std::make_shared<Function>(std::move(function));
    return callback;
  }

  void operator()(Args... args) const {
    if (!target_) return;
    // A copy, so the closure may replace itself while it runs.
    const Function function = *target_;
    if (function) function(std::forward<Args>(args)...);
  }

  // Callback::point_to()
  //
  // Makes every copy of this callback call `function` from now on.
  void point_to(Function function) const {
    if (target_) *target_ = std::move(function);
  }

  bool operator==(const Callback& other) const { return target_ == other.target_; }

 private:
  std::shared_ptr<Function> target_;
};

}  // namespace webui
