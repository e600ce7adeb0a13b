// File: component.h
//
// Components: functions of props whose instances keep state between renders.
//
//   struct ButtonProps {
//     std::string label;
//     webui::Callback<> on_click;
//     bool operator==(const ButtonProps&) const = default;
//   };
//   webui::Node button(webui::Scope& cx, const ButtonProps& props);
//   ...
//   el("div").child(webui::component(button, ButtonProps{"Save", save}));
//
// When a parent renders again, a child instance is kept when the same
// function sits at the same place (by key or position); it renders again only
// when its new props differ from the old (`operator==` of the props: floats
// by `==`, lists element by element, callbacks by identity, see callback.h)
// or when a signal it read was written. Props that carry children hold them
// as a `webui::Node` field.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "webui/node.h"

namespace webui {

class Scope;

// ComponentSpecBase
//
// A component function together with one value of its props.
class ComponentSpecBase {
 public:
  virtual ~ComponentSpecBase() = default;
  // Same function (and props type).
  virtual bool same_component(const ComponentSpecBase& other) const = 0;
  // Equal props; only asked when `same_component` holds.
  virtual bool same_props(const ComponentSpecBase& other) const = 0;
  virtual Node render(Scope& cx) const = 0;
};

template <class Props>
class ComponentSpec final : public ComponentSpecBase {
 public:
  using Function = Node (*)(Scope&, const Props&);

  ComponentSpec(Function function, Props props) : function_(function), props_(std::move(props)) {}

  bool same_component(const ComponentSpecBase& other) const override {
    const auto* same = dynamic_cast<const ComponentSpec*>(&other);
    return same != nullptr && same->function_ == function_;
  }
  bool same_props(const ComponentSpecBase& other) const override {
    return static_cast<const ComponentSpec&>(other).props_ == props_;
  }
  Node render(Scope& cx) const override { return function_(cx, props_); }

 private:
  Function function_;
  Props props_;
};

class PlainComponentSpec final : public ComponentSpecBase {
 public:
  using Function = Node (*)(Scope&);

  explicit PlainComponentSpec(Function function) : function_(function) {}

  bool same_component(const ComponentSpecBase& other) const override {
    const auto* same = dynamic_cast<const PlainComponentSpec*>(&other);
    return same != nullptr && same->function_ == function_;
  }
  bool same_props(const ComponentSpecBase&) const override { return true; }
  Node render(Scope& cx) const override { return function_(cx); }

 private:
  Function function_;
};

// component()
//
// A component node; a component without props takes only the scope.
template <class Props>
Node component(Node (*function)(Scope&, const Props&), std::type_identity_t<Props> props) {
  return make_component_node(std::make_shared<const ComponentSpec<Props>>(function, std::move(props)));
}

inline Node component(Node (*function)(Scope&)) {
  return make_component_node(std::make_shared<const PlainComponentSpec>(function));
}

}  // namespace webui
