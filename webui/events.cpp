#include "webui/events.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "webui/fatal.h"

namespace webui {

namespace {

using Json = nlohmann::json;

enum class FieldType : std::uint8_t { Number, Integer, Bool, Text };

// Every data field a rule may test, by its name in the message's data.
struct FieldSpec {
  std::string_view name;
  FieldType type;
  RuleValue (*get)(const Event&);
};

constexpr std::array kFields{
    FieldSpec{"elementX", FieldType::Number, [](const Event& e) { return RuleValue{e.element_x}; }},
    FieldSpec{"elementY", FieldType::Number, [](const Event& e) { return RuleValue{e.element_y}; }},
    FieldSpec{"clientX", FieldType::Number, [](const Event& e) { return RuleValue{e.client_x}; }},
    FieldSpec{"clientY", FieldType::Number, [](const Event& e) { return RuleValue{e.client_y}; }},
    FieldSpec{"button", FieldType::Integer, [](const Event& e) { return RuleValue{double(e.button)}; }},
    FieldSpec{"buttons", FieldType::Integer, [](const Event& e) { return RuleValue{double(e.buttons)}; }},
    FieldSpec{"ctrlKey", FieldType::Bool, [](const Event& e) { return RuleValue{e.ctrl_key}; }},
    FieldSpec{"shiftKey", FieldType::Bool, [](const Event& e) { return RuleValue{e.shift_key}; }},
    FieldSpec{"altKey", FieldType::Bool, [](const Event& e) { return RuleValue{e.alt_key}; }},
    FieldSpec{"metaKey", FieldType::Bool, [](const Event& e) { return RuleValue{e.meta_key}; }},
    FieldSpec{"key", FieldType::Text, [](const Event& e) { return RuleValue{e.key}; }},
    FieldSpec{"value", FieldType::Text, [](const Event& e) { return RuleValue{e.value}; }},
    FieldSpec{"targetTag", FieldType::Text, [](const Event& e) { return RuleValue{e.target_tag}; }},
    FieldSpec{"targetType", FieldType::Text, [](const Event& e) { return RuleValue{e.target_type}; }},
};

const FieldSpec& field_spec(std::string_view name) {
  for (const auto& spec : kFields) {
    if (spec.name == name) return spec;
  }
  fatal("event rule names an unknown field");
}

void check(const FieldIs& test) {
  const FieldType type = field_spec(test.field).type;
  const bool fits = std::holds_alternative<bool>(test.value) ? type == FieldType::Bool
                    : std::holds_alternative<double>(test.value)
                        ? type == FieldType::Number || type == FieldType::Integer
                        : type == FieldType::Text;
  if (!fits) fatal("event rule compares a field with a value of another type");
}

}  // namespace

FieldIs::FieldIs(std::string_view field_name, bool v) : field(field_name), value(v) { check(*this); }
FieldIs::FieldIs(std::string_view field_name, int v) : FieldIs(field_name, double(v)) {}
FieldIs::FieldIs(std::string_view field_name, double v) : field(field_name), value(v) { check(*this); }
FieldIs::FieldIs(std::string_view field_name, const char* v) : FieldIs(field_name, std::string(v)) {}
FieldIs::FieldIs(std::string_view field_name, std::string v) : field(field_name), value(std::move(v)) {
  check(*this);
}

EventRule EventRule::always() {
  EventRule rule;
  rule.always_ = true;
  return rule;
}

EventRule EventRule::when(std::vector<FieldIs> all_of) { return EventRule().or_when(std::move(all_of)); }

EventRule EventRule::or_when(std::vector<FieldIs> all_of) && {
  any_of_.push_back(std::move(all_of));
  return std::move(*this);
}

bool EventRule::matches(const Event& event) const {
  if (always_) return true;
  for (const auto& all_of : any_of_) {
    bool holds = true;
    for (const auto& test : all_of) holds = holds && field_spec(test.field).get(event) == test.value;
    if (holds) return true;
  }
  return false;
}

// ---- messages -------------------------------------------------------------

namespace {

std::optional<std::string> read_data(const Json& data, Event& event) {
  if (!data.is_object()) return "event data is not an object";
  auto number = [&](const char* name, double& out) -> bool {
    auto it = data.find(name);
    if (it == data.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<double>();
    return true;
  };
  auto integer = [&](const char* name, int& out) -> bool {
    double v = 0.0;
    if (!number(name, v)) return false;
    if (!(std::abs(v) <= double(std::numeric_limits<int>::max()))) return false;
    out = static_cast<int>(v);
    return true;
  };
  auto flag = [&](const char* name, bool& out) -> bool {
    auto it = data.find(name);
    if (it == data.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  auto text = [&](const char* name, std::string& out) -> bool {
    auto it = data.find(name);
    if (it == data.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  bool ok = number("elementX", event.element_x) && number("elementY", event.element_y) &&
            number("clientX", event.client_x) && number("clientY", event.client_y) &&
            integer("button", event.button) && integer("buttons", event.buttons) &&
            flag("ctrlKey", event.ctrl_key) && flag("shiftKey", event.shift_key) &&
            flag("altKey", event.alt_key) && flag("metaKey", event.meta_key) && text("key", event.key) &&
            text("value", event.value) && text("targetTag", event.target_tag) &&
            text("targetType", event.target_type);
  if (!ok) return "event data field of the wrong type";
  if (auto it = data.find("files"); it != data.end()) {
    if (!it->is_array()) return "event data field of the wrong type";
    for (const auto& path : *it) {
      if (!path.is_string()) return "event data field of the wrong type";
      event.files.push_back(path.get<std::string>());
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<EventMessage, std::string> parse_event_message(std::string_view json) {
  const Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return std::unexpected("event message is not a JSON object");
  EventMessage message;
  auto listener = root.find("listener");
  if (listener == root.end() || !listener->is_number_unsigned() ||
      listener->get<std::uint64_t>() > std::numeric_limits<ListenerId>::max()) {
    return std::unexpected("event message has no listener id");
  }
  message.listener = static_cast<ListenerId>(listener->get<std::uint64_t>());
  auto type = root.find("type");
  if (type == root.end() || !type->is_string()) return std::unexpected("event message has no type");
  message.event.type = type->get<std::string>();
  if (auto data = root.find("data"); data != root.end()) {
    if (auto error = read_data(*data, message.event)) return std::unexpected(*error);
  }
  return message;
}

std::string event_message_to_json(const EventMessage& message) {
  const Event& e = message.event;
  const Json data = {
      {"elementX", e.element_x}, {"elementY", e.element_y}, {"clientX", e.client_x},
      {"clientY", e.client_y},   {"button", e.button},      {"buttons", e.buttons},
      {"ctrlKey", e.ctrl_key},   {"shiftKey", e.shift_key}, {"altKey", e.alt_key},
      {"metaKey", e.meta_key},   {"key", e.key},            {"value", e.value},
      {"files", e.files},        {"targetTag", e.target_tag}, {"targetType", e.target_type},
  };
  const Json root = {{"listener", message.listener}, {"type", e.type}, {"data", data}};
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace webui
