#include "webui/testing/harness.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "webui/fatal.h"

namespace webui::testing {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kSettleLimit = 100000;

bool matches(const DomNode& node, const Query& query) {
  if (node.is_text) return false;
  if (!query.tag.empty() && node.tag != query.tag) return false;
  if (!query.cls.empty() && !node.has_class(query.cls)) return false;
  if (query.attribute && node.attribute(query.attribute->first) != query.attribute->second) return false;
  if (query.text) {
    bool found = false;
    for (const DomNode* child : node.children) found = found || (child->is_text && child->text == *query.text);
    if (!found) return false;
  }
  return true;
}

void collect(const DomNode& node, const Query& query, std::vector<const DomNode*>& out) {
  for (const DomNode* child : node.children) {
    if (matches(*child, query)) out.push_back(child);
    collect(*child, query, out);
  }
}

// The page script's rule test (edits.h): true, false, or some object whose
// every field equals the event data's.
bool rule_holds(const std::string& rule_json, const Json& data) {
  const Json rule = Json::parse(rule_json);
  if (rule.is_boolean()) return rule.get<bool>();
  for (const Json& all_of : rule) {
    bool holds = true;
    for (const auto& [field, value] : all_of.items()) holds = holds && data.contains(field) && data[field] == value;
    if (holds) return true;
  }
  return false;
}

}  // namespace

Harness::Harness(Node root)
    : app_(
          loop_,
          [this](const std::string& batch) {
            batches_.push_back(batch);
            if (auto applied = dom_.apply(batch); !applied) fatal("edit batch breaks the format: " + applied.error());
          },
          std::move(root)) {}

void Harness::settle() {
  loop_.run_until_idle(kSettleLimit);
  if (!loop_.idle()) fatal("the app did not settle");
}

const DomNode* Harness::find(const Query& query) const {
  auto all = find_all(query);
  return all.empty() ? nullptr : all.front();
}

std::vector<const DomNode*> Harness::find_all(const Query& query) const {
  std::vector<const DomNode*> out;
  collect(dom_.root(), query, out);
  return out;
}

const DomNode& Harness::get(const Query& query) const {
  const DomNode* node = find(query);
  if (node == nullptr) fatal("no node matches the query");
  return *node;
}

FireResult Harness::fire(const DomNode& target, std::string_view type, Event data) {
  FireResult result;
  data.type = std::string(type);
  if (data.target_tag.empty() && !target.is_text) {
    data.target_tag = target.tag;
    // The browser's `type` of an input: its attribute lower-cased, "text"
    // when absent.
    if (target.tag == "input") {
      std::string input_type = target.attribute("type").value_or("text");
      for (char& c : input_type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      data.target_type = input_type.empty() ? "text" : input_type;
    }
  }
  bool going = true;
  for (const DomNode* node = &target; going && node != nullptr; node = node->parent) {
    auto it = node->listeners.find(data.type);
    if (it != node->listeners.end()) going = reach(it->second, data, result);
  }
  // Past the document, the window: only an attached target gets there.
  const DomNode* top = &target;
  while (top->parent != nullptr) top = top->parent;
  if (going && top == &dom_.root()) reach_window(dom_.root(), data, result);
  settle();
  return result;
}

FireResult Harness::fire_at_window(std::string_view type, Event data) {
  FireResult result;
  data.type = std::string(type);
  reach_window(dom_.root(), data, result);
  settle();
  return result;
}

bool Harness::reach(const DomListener& listener, const Event& data, FireResult& result) {
  ++result.listeners;
  const std::string message = event_message_to_json(EventMessage{listener.id, data});
  const Json posted = Json::parse(message);
  if (rule_holds(listener.prevent, posted["data"])) result.default_prevented = true;
  const bool stop = rule_holds(listener.stop, posted["data"]);
  if (rule_holds(listener.skip, posted["data"])) return !stop;  // the page posts nothing
  if (auto sent = app_.post_event_json(message); !sent) fatal("event message rejected: " + sent.error());
  ++result.posted;
  if (stop) result.propagation_stopped = true;
  return !stop;
}

void Harness::reach_window(const DomNode& node, const Event& data, FireResult& result) {
  // All of them are the window's listeners: stopping propagation there
  // stops none of the others.
  if (auto it = node.window_listeners.find(data.type); it != node.window_listeners.end()) {
    reach(it->second, data, result);
  }
  for (const DomNode* child : node.children) reach_window(*child, data, result);
}

}  // namespace webui::testing
