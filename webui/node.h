// File: node.h
//
// The description a render returns: elements, text, fragments and
// components, with keys.
//
//   using namespace webui;
//   Node row = el("li").key(item.id)
//                  .attr("class", "item")
//                  .flag("disabled", !enabled)
//                  .on("click", [=](const Event&) { pick(item.id); })
//                  .child(text(item.name));                 // always escaped
//   Node page = el("div").inner_html(svg_text)             // raw HTML the app chose
//                  .child(component(overlay, overlay_props));
//
// Safety: text reaches the page only as text nodes, never parsed as HTML;
// attribute values are set as values, never parsed; the only raw HTML is what
// `inner_html` is given, which the application uses for the SVG its own
// renderer escaped. Tag, attribute, property and event names come only from
// code and are checked when set: a name outside the plain forms, the tag
// "script", or an attribute named like an event handler ("on...") ends the
// program.
//
// Builder methods exist for lvalues (returning `Node&`) and temporaries
// (returning `Node&&`); each applies to elements only (`key` to every kind).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webui/events.h"

namespace webui {

namespace internal {
class Reconciler;
}  // namespace internal

using NodeId = std::uint32_t;

class ComponentSpecBase;

// A live property's value: "value" takes text, "checked" a flag.
using PropertyValue = std::variant<std::string, bool>;

struct Attribute {
  std::string name;
  std::string value;
  bool operator==(const Attribute&) const = default;
};

// Property
//
// A live property of a form element ("value" or "checked"). Unlike an
// attribute it follows the user's input in the page, so it is set again at
// every render of the component that describes it.
struct Property {
  std::string name;
  PropertyValue value;
  bool operator==(const Property&) const = default;
};

// ListenerSpec
//
// A listener as described: equal to another when the type, the target and
// the options are equal and the handler is the same object.
struct ListenerSpec {
  std::string type;
  std::shared_ptr<const Handler> handler;
  ListenOptions options;
  bool window = false;  // listens on the window, for as long as its element is in the page
  bool operator==(const ListenerSpec&) const = default;
};

class Node {
 public:
  enum class Kind : std::uint8_t {
    Empty,      // renders nothing
    Text,       // a text node
    Element,    // an element with attributes, properties, listeners, children
    Fragment,   // several nodes side by side, without an element of their own
    Component,  // a component function with its props
  };

  Node() = default;

  Kind kind() const { return kind_; }
  const std::optional<std::string>& key() const { return key_; }
  const std::string& tag() const { return tag_; }
  const std::string& content() const { return text_; }
  const std::vector<Attribute>& attributes() const { return attributes_; }
  const std::vector<Property>& properties() const { return properties_; }
  const std::vector<ListenerSpec>& listeners() const { return listeners_; }
  const std::optional<std::string>& html() const { return html_; }
  const std::vector<Node>& children() const { return children_; }
  const std::shared_ptr<const ComponentSpecBase>& spec() const { return spec_; }

  // Node::key()
  //
  // Identity among siblings: a child is kept (with its state) only by a new
  // child of the same key and type; a changed key rebuilds it.
  Node& key(std::string key) &;
  Node&& key(std::string key) && { return std::move(this->key(std::move(key))); }

  // Node::attr()
  //
  // Sets an attribute (again: replaces its value).
  Node& attr(std::string_view name, std::string value) &;
  Node&& attr(std::string_view name, std::string value) && { return std::move(attr(name, std::move(value))); }

  // Node::flag()
  //
  // A boolean attribute ("disabled", "autofocus"), present exactly when
  // `present` is true.
  Node& flag(std::string_view name, bool present) &;
  Node&& flag(std::string_view name, bool present) && { return std::move(flag(name, present)); }

  // Node::prop()
  //
  // A live property: "value" (text) or "checked" (flag).
  Node& prop(std::string_view name, PropertyValue value) &;
  Node&& prop(std::string_view name, PropertyValue value) && { return std::move(prop(name, std::move(value))); }

  // Node::on()
  //
  // Listens for events of `type` ("click", "mousedown", "input", ...) on this
  // element; the handler runs in a later loop job (see events.h). One
  // listener per type and element: a second replaces the first.
  Node& on(std::string_view type, Handler handler, ListenOptions options = {}) &;
  Node&& on(std::string_view type, Handler handler, ListenOptions options = {}) && {
    return std::move(on(type, std::move(handler), std::move(options)));
  }

  // Node::on_window()
  //
  // Listens for events of `type` that reach the window, for as long as this
  // element is in the page: added when it is mounted, removed with it. The
  // window gets the events that bubble up from anywhere in the page, and
  // those of a pointer outside the page while a press that began in it is
  // held (the release of a drag that left the window). The element
  // coordinates of these events are this element's. One per type and
  // element, apart from the element's own listeners.
  Node& on_window(std::string_view type, Handler handler, ListenOptions options = {}) &;
  Node&& on_window(std::string_view type, Handler handler, ListenOptions options = {}) && {
    return std::move(on_window(type, std::move(handler), std::move(options)));
  }

  // Node::inner_html()
  //
  // Raw HTML placed inside the element before its described children; it is
  // replaced in the page only when the text changes.
  Node& inner_html(std::string html) &;
  Node&& inner_html(std::string html) && { return std::move(inner_html(std::move(html))); }

  // Node::child() / Node::children()
  //
  // Appends described children.
  Node& child(Node node) &;
  Node&& child(Node node) && { return std::move(child(std::move(node))); }
  Node& children(std::vector<Node> nodes) &;
  Node&& children(std::vector<Node> nodes) && { return std::move(children(std::move(nodes))); }

  // Structural equality (components by function and props, listeners by
  // handler identity); used when props carry children.
  bool operator==(const Node& other) const;

 private:
  friend Node el(std::string_view tag);
  friend Node text(std::string content);
  friend Node fragment(std::vector<Node> nodes);
  friend Node make_component_node(std::shared_ptr<const ComponentSpecBase> spec);
  friend class internal::Reconciler;

  void require_element() const;

  Kind kind_ = Kind::Empty;
  std::optional<std::string> key_;
  std::string tag_;
  std::string text_;
  std::vector<Attribute> attributes_;
  std::vector<Property> properties_;
  std::vector<ListenerSpec> listeners_;
  std::optional<std::string> html_;
  std::vector<Node> children_;
  std::shared_ptr<const ComponentSpecBase> spec_;
};

// el()
//
// An element of the given tag (lower-case letters, digits and "-").
Node el(std::string_view tag);

// text()
//
// A text node; its content is never parsed as HTML.
Node text(std::string content);

// fragment()
//
// Several nodes side by side (a component with several root nodes returns
// one).
Node fragment(std::vector<Node> nodes);

// Used by `component()` (component.h).
Node make_component_node(std::shared_ptr<const ComponentSpecBase> spec);

}  // namespace webui
