#include "webui/node.h"

#include <algorithm>

#include "webui/component.h"
#include "webui/fatal.h"

namespace webui {

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_alpha(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool ascii_iequal_prefix(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if ((name[i] | 0x20) != prefix[i]) return false;
  }
  return true;
}

// Tags: "div", "h3", "font-face"; never "script".
void check_tag(std::string_view tag) {
  const bool plain = !tag.empty() && is_lower(tag.front()) &&
                     std::all_of(tag.begin(), tag.end(), [](char c) { return is_lower(c) || is_digit(c) || c == '-'; });
  if (!plain || tag == "script") fatal("element tag is not a plain tag name");
}

// Attributes: "class", "tabindex", "aria-label", "xml:lang"; never an event
// handler attribute, which would be script.
void check_attribute(std::string_view name) {
  const bool plain = !name.empty() && is_alpha(name.front()) && std::all_of(name.begin(), name.end(), [](char c) {
    return is_alpha(c) || is_digit(c) || c == '-' || c == '_' || c == ':' || c == '.';
  });
  if (!plain || ascii_iequal_prefix(name, "on")) fatal("attribute name is not a plain attribute name");
}

void check_event_type(std::string_view type) {
  if (type.empty() || !std::all_of(type.begin(), type.end(), is_lower)) fatal("event type is not a plain event name");
}

}  // namespace

void Node::require_element() const {
  if (kind_ != Kind::Element) fatal("element builder used on a node that is not an element");
}

Node& Node::key(std::string key) & {
  key_ = std::move(key);
  return *this;
}

Node& Node::attr(std::string_view name, std::string value) & {
  require_element();
  check_attribute(name);
  auto it = std::find_if(attributes_.begin(), attributes_.end(), [&](const Attribute& a) { return a.name == name; });
  if (it != attributes_.end()) {
    it->value = std::move(value);
  } else {
    attributes_.push_back(Attribute{std::string(name), std::move(value)});
  }
  return *this;
}

Node& Node::flag(std::string_view name, bool present) & {
  require_element();
  check_attribute(name);
  std::erase_if(attributes_, [&](const Attribute& a) { return a.name == name; });
  if (present) attributes_.push_back(Attribute{std::string(name), std::string()});
  return *this;
}

Node& Node::prop(std::string_view name, PropertyValue value) & {
  require_element();
  const bool fits = (name == "value" && std::holds_alternative<std::string>(value)) ||
                    (name == "checked" && std::holds_alternative<bool>(value));
  if (!fits) fatal("live property is neither a text \"value\" nor a flag \"checked\"");
  std::erase_if(properties_, [&](const Property& p) { return p.name == name; });
  properties_.push_back(Property{std::string(name), std::move(value)});
  return *this;
}

Node& Node::on(std::string_view type, Handler handler, ListenOptions options) & {
  require_element();
  check_event_type(type);
  std::erase_if(listeners_, [&](const ListenerSpec& l) { return l.type == type && !l.window; });
  listeners_.push_back(ListenerSpec{std::string(type), std::make_shared<const Handler>(std::move(handler)),
                                    std::move(options)});
  return *this;
}

Node& Node::on_window(std::string_view type, Handler handler, ListenOptions options) & {
  require_element();
  check_event_type(type);
  std::erase_if(listeners_, [&](const ListenerSpec& l) { return l.type == type && l.window; });
  listeners_.push_back(ListenerSpec{std::string(type), std::make_shared<const Handler>(std::move(handler)),
                                    std::move(options), /*window=*/true});
  return *this;
}

Node& Node::inner_html(std::string html) & {
  require_element();
  html_ = std::move(html);
  return *this;
}

Node& Node::child(Node node) & {
  require_element();
  children_.push_back(std::move(node));
  return *this;
}

Node& Node::children(std::vector<Node> nodes) & {
  require_element();
  if (children_.empty()) {
    children_ = std::move(nodes);
  } else {
    for (auto& node : nodes) children_.push_back(std::move(node));
  }
  return *this;
}

bool Node::operator==(const Node& other) const {
  if (kind_ != other.kind_ || key_ != other.key_) return false;
  switch (kind_) {
    case Kind::Empty:
      return true;
    case Kind::Text:
      return text_ == other.text_;
    case Kind::Element:
      return tag_ == other.tag_ && attributes_ == other.attributes_ && properties_ == other.properties_ &&
             listeners_ == other.listeners_ && html_ == other.html_ && children_ == other.children_;
    case Kind::Fragment:
      return children_ == other.children_;
    case Kind::Component:
      return spec_ == other.spec_ || (spec_->same_component(*other.spec_) && spec_->same_props(*other.spec_));
  }
  return false;
}

Node el(std::string_view tag) {
  check_tag(tag);
  Node node;
  node.kind_ = Node::Kind::Element;
  node.tag_ = std::string(tag);
  return node;
}

Node text(std::string content) {
  Node node;
  node.kind_ = Node::Kind::Text;
  node.text_ = std::move(content);
  return node;
}

Node fragment(std::vector<Node> nodes) {
  Node node;
  node.kind_ = Node::Kind::Fragment;
  node.children_ = std::move(nodes);
  return node;
}

Node make_component_node(std::shared_ptr<const ComponentSpecBase> spec) {
  Node node;
  node.kind_ = Node::Kind::Component;
  node.spec_ = std::move(spec);
  return node;
}

}  // namespace webui
