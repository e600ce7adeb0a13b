#include "webui/testing/dom.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace webui::testing {

namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 13> kVoidElements{"area", "base", "br",   "col",   "embed", "hr",  "img",
                                                         "input", "link", "meta", "source", "track", "wbr"};

void escape_into(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
}

void write_html(std::string& out, const DomNode& node) {
  if (node.is_text) {
    // Style text is CSS, not markup: the browser does not decode entities
    // in it either.
    const bool raw = node.parent != nullptr && node.parent->tag == "style";
    if (raw) {
      out += node.text;
    } else {
      escape_into(out, node.text, false);
    }
    return;
  }
  out += '<';
  out += node.tag;
  for (const auto& [name, value] : node.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    escape_into(out, value, true);
    out += '"';
  }
  out += '>';
  if (std::find(kVoidElements.begin(), kVoidElements.end(), node.tag) != kVoidElements.end()) return;
  out += node.raw_html;
  for (const DomNode* child : node.children) write_html(out, *child);
  out += "</";
  out += node.tag;
  out += '>';
}

void collect_text(const DomNode& node, std::string& out) {
  if (node.is_text) {
    out += node.text;
    return;
  }
  for (const DomNode* child : node.children) collect_text(*child, out);
}

}  // namespace

// ---- DomNode --------------------------------------------------------------

std::optional<std::string> DomNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

bool DomNode::has_class(std::string_view name) const {
  const auto classes = attribute("class");
  if (!classes) return false;
  std::string_view rest = *classes;
  while (!rest.empty()) {
    const auto start = rest.find_first_not_of(" \t\n\f\r");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const auto end = std::min(rest.find_first_of(" \t\n\f\r"), rest.size());
    if (rest.substr(0, end) == name) return true;
    rest.remove_prefix(end);
  }
  return false;
}

std::string DomNode::text_content() const {
  std::string out;
  collect_text(*this, out);
  return out;
}

std::string to_html(const DomNode& node) {
  std::string out;
  write_html(out, node);
  return out;
}

// ---- Dom ------------------------------------------------------------------

Dom::Dom() {
  auto root = std::make_unique<DomNode>();
  root->tag = "body";
  root_ = root.get();
  nodes_.emplace(0, std::move(root));
}

const DomNode* Dom::node(NodeId id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

DomNode* Dom::find(NodeId id) {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

std::string Dom::html() const {
  std::string out;
  for (const DomNode* child : root_->children) write_html(out, *child);
  return out;
}

void Dom::detach(DomNode& node) {
  if (node.parent == nullptr) return;
  std::erase(node.parent->children, &node);
  node.parent = nullptr;
}

void Dom::forget(DomNode& node) {
  // Children first: erasing the node frees it.
  for (DomNode* child : node.children) forget(*child);
  nodes_.erase(node.id);
}

std::expected<void, std::string> Dom::apply(std::string_view batch_json) {
  const Json batch = Json::parse(batch_json.begin(), batch_json.end(), nullptr, false);
  if (batch.is_discarded() || !batch.is_array()) return std::unexpected("batch is not a JSON array");
  std::size_t index = 0;
  auto fail = [&](std::string what) {
    return std::unexpected("edit " + std::to_string(index) + ": " + std::move(what));
  };
  for (const Json& e : batch) {
    if (!e.is_object() || !e.contains("op") || !e["op"].is_string()) return fail("no op");
    const std::string op = e["op"].get<std::string>();
    auto id_of = [&](const char* field) -> std::optional<NodeId> {
      if (!e.contains(field) || !e[field].is_number_unsigned()) return std::nullopt;
      return e[field].get<NodeId>();
    };
    auto text_of = [&](const char* field) -> std::optional<std::string> {
      if (!e.contains(field) || !e[field].is_string()) return std::nullopt;
      return e[field].get<std::string>();
    };
    const auto id = id_of("id");
    if (!id) return fail("no id");

    if (op == "create" || op == "text") {
      if (*id == 0 || nodes_.contains(*id)) return fail("id already in use");
      const auto content = text_of(op == "create" ? "tag" : "text");
      if (!content) return fail("no content");
      auto node = std::make_unique<DomNode>();
      node->id = *id;
      node->is_text = op == "text";
      (node->is_text ? node->text : node->tag) = *content;
      nodes_.emplace(*id, std::move(node));
    } else {
      DomNode* node = find(*id);
      if (node == nullptr) return fail("unknown id " + std::to_string(*id));
      const bool element_op = op != "set_text" && op != "insert" && op != "remove";
      if (element_op && node->is_text) return fail("element edit on a text node");

      if (op == "set_attr") {
        const auto name = text_of("name");
        const auto value = text_of("value");
        if (!name || !value) return fail("no name or value");
        auto it = std::find_if(node->attributes.begin(), node->attributes.end(),
                               [&](const auto& a) { return a.first == *name; });
        if (it != node->attributes.end()) {
          it->second = *value;
        } else {
          node->attributes.emplace_back(*name, *value);
        }
      } else if (op == "remove_attr") {
        const auto name = text_of("name");
        if (!name) return fail("no name");
        std::erase_if(node->attributes, [&](const auto& a) { return a.first == *name; });
      } else if (op == "set_prop") {
        const auto name = text_of("name");
        if (!name || !e.contains("value")) return fail("no name or value");
        const Json& value = e["value"];
        if (*name == "value" && value.is_string()) {
          node->properties[*name] = value.get<std::string>();
        } else if (*name == "checked" && value.is_boolean()) {
          node->properties[*name] = value.get<bool>();
        } else {
          return fail("unknown property or value type");
        }
      } else if (op == "set_text") {
        const auto content = text_of("text");
        if (!node->is_text || !content) return fail("set_text needs a text node and a text");
        node->text = *content;
      } else if (op == "inner_html") {
        const auto html = text_of("html");
        if (!html) return fail("no html");
        node->raw_html = *html;
      } else if (op == "insert") {
        const auto parent_id = id_of("parent");
        DomNode* parent = parent_id ? find(*parent_id) : nullptr;
        if (parent == nullptr || parent->is_text) return fail("unknown or text parent");
        for (const DomNode* p = parent; p != nullptr; p = p->parent) {
          if (p == node) return fail("insert into its own subtree");
        }
        DomNode* before = nullptr;
        if (!e.contains("before")) return fail("no before");
        if (!e["before"].is_null()) {
          const auto before_id = id_of("before");
          before = before_id ? find(*before_id) : nullptr;
          if (before == nullptr || before == node) return fail("unknown before node");
        }
        detach(*node);
        if (before != nullptr && before->parent != parent) return fail("before node has another parent");
        auto at = before == nullptr ? parent->children.end()
                                    : std::find(parent->children.begin(), parent->children.end(), before);
        parent->children.insert(at, node);
        node->parent = parent;
      } else if (op == "remove") {
        if (*id == 0) return fail("remove of the root container");
        detach(*node);
        forget(*node);
      } else if (op == "listen") {
        const auto event = text_of("event");
        if (!event || !e.contains("listener") || !e["listener"].is_number_unsigned() || !e.contains("prevent") ||
            !e.contains("stop")) {
          return fail("incomplete listen");
        }
        if (e.contains("window") && !e["window"].is_boolean()) return fail("window is not a flag");
        auto& listeners = e.value("window", false) ? node->window_listeners : node->listeners;
        listeners[*event] = DomListener{e["listener"].get<ListenerId>(), e["prevent"].dump(), e["stop"].dump(),
                                        e.contains("skip") ? e["skip"].dump() : "false"};
      } else if (op == "unlisten") {
        const auto event = text_of("event");
        if (e.contains("window") && !e["window"].is_boolean()) return fail("window is not a flag");
        auto& listeners = e.value("window", false) ? node->window_listeners : node->listeners;
        if (!event || listeners.erase(*event) == 0) return fail("unlisten of no listener");
      } else {
        return fail("unknown op " + op);
      }
    }
    ++index;
  }
  return {};
}

}  // namespace webui::testing
