/*
 * Keeps one table that maps each event data field's name to a member of `Event`, and drives rule
 * checks, rule matching and JSON reading and writing from it. Building a `FieldIs` looks the field
 * up and ends the program on an unknown name or a value of the wrong type, so `EventRule::matches`
 * only meets rules that fit. `parse_event_message` checks the listener id and type, then reads the
 * data through the table. `event_message_to_json` and `event_data_defaults_json` write one entry
 * per table row, in table order.
 */
#include "webui/events.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "webui/fatal.h"

namespace webui {

namespace {

using Json = nlohmann::json;

// Where an event field is kept in `Event`; its type is the field's type in
// the message's data (Integer for `int`, a list of texts for `files`).
using FieldMember = std::variant<double Event::*, int Event::*, bool Event::*, std::string Event::*,
                                 std::vector<std::string> Event::*>;

// The variant alternative held in `member` decides how the field is read from JSON, written back
// and compared in rules.
struct EventField {
  std::string_view name;  // the field's name in the message's data
  FieldMember member;
};

// Every data field of an event message, once: reading a message, writing
// one, testing a rule and the page's field list (`event_data_defaults_json`)
// all walk this table, so a new field is one row here (and, when the page
// can fill it, a line of bridge.js that does).
constexpr std::array kEventFields{
    EventField{"elementX", &Event::element_x},   EventField{"elementY", &Event::element_y},
    EventField{"clientX", &Event::client_x},     EventField{"clientY", &Event::client_y},
    EventField{"button", &Event::button},        EventField{"buttons", &Event::buttons},
    EventField{"ctrlKey", &Event::ctrl_key},     EventField{"shiftKey", &Event::shift_key},
    EventField{"altKey", &Event::alt_key},       EventField{"metaKey", &Event::meta_key},
    EventField{"key", &Event::key},              EventField{"value", &Event::value},
    EventField{"files", &Event::files},          EventField{"targetTag", &Event::target_tag},
    EventField{"targetType", &Event::target_type}, EventField{"targetEditable", &Event::target_editable},
    EventField{"inView", &Event::in_view},
};

// Merges the lambdas into one visitor for `std::visit`, one call operator per `FieldMember`
// alternative.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// A linear search of the table; a name with no row goes to `fatal`, which the header says ends the
// program.
const EventField& event_field(std::string_view name) {
  for (const auto& field : kEventFields) {
    if (field.name == name) return field;
  }
  fatal("event rule names an unknown field");
}

// The field's value as a rule compares it; none for a list.
std::optional<RuleValue> rule_value(const EventField& field, const Event& event) {
  // An int member is widened to double because `FieldIs` stores integers as double: button 2 gives
  // 2.0, which equals the 2.0 kept by `FieldIs{"button", 2}`. The nullopt for a list compares
  // unequal to every `RuleValue`.
  return std::visit(Overloaded{
                        [&](double Event::*m) -> std::optional<RuleValue> { return RuleValue{event.*m}; },
                        [&](int Event::*m) -> std::optional<RuleValue> { return RuleValue{double(event.*m)}; },
                        [&](bool Event::*m) -> std::optional<RuleValue> { return RuleValue{event.*m}; },
                        [&](std::string Event::*m) -> std::optional<RuleValue> { return RuleValue{event.*m}; },
                        [](std::vector<std::string> Event::*) -> std::optional<RuleValue> { return std::nullopt; },
                    },
                    field.member);
}

void check(const FieldIs& test) {
  const FieldMember& member = event_field(test.field).member;
  // A bool value needs a bool member, a number needs a double or int member, and a text needs a
  // string member; no value type fits the `files` list.
  const bool fits = std::holds_alternative<bool>(test.value) ? std::holds_alternative<bool Event::*>(member)
                    : std::holds_alternative<double>(test.value)
                        ? std::holds_alternative<double Event::*>(member) ||
                              std::holds_alternative<int Event::*>(member)
                        : std::holds_alternative<std::string Event::*>(member);
  if (!fits) fatal("event rule compares a field with a value of another type");
}

}  // namespace

FieldIs::FieldIs(std::string_view field_name, bool v) : field(field_name), value(v) { check(*this); }
// Delegating to the double overload makes an integer literal such as 2 land in the variant's
// double alternative.
FieldIs::FieldIs(std::string_view field_name, int v) : FieldIs(field_name, double(v)) {}
FieldIs::FieldIs(std::string_view field_name, double v) : field(field_name), value(v) { check(*this); }
// Without this overload a string literal would bind to the bool constructor, because pointer to
// bool is a standard conversion and ranks above the user-defined conversion to `std::string`.
FieldIs::FieldIs(std::string_view field_name, const char* v) : FieldIs(field_name, std::string(v)) {}
FieldIs::FieldIs(std::string_view field_name, std::string v) : field(field_name), value(std::move(v)) {
  check(*this);
}

EventRule EventRule::always() {
  EventRule rule;
  rule.always_ = true;
  return rule;
}

// Starts from the default rule, which never holds, and adds the first alternative.
EventRule EventRule::when(std::vector<FieldIs> all_of) { return EventRule().or_when(std::move(all_of)); }

// Rvalue-qualified so that calls chain on the temporary returned by `when`; to extend a named
// rule, the caller has to `std::move` it.
EventRule EventRule::or_when(std::vector<FieldIs> all_of) && {
  any_of_.push_back(std::move(all_of));
  return std::move(*this);
}

// With `always_` set, the alternatives are never looked at. Otherwise the rule ORs its
// alternatives and ANDs the tests within each one. An empty `any_of_` gives false, and an empty
// alternative holds. Example: `{key F10}` against
// `when({{"key","ContextMenu"}}).or_when({{"key","F10"},{"shiftKey",true}})` fails the first
// alternative on the key and the second on shiftKey false.
bool EventRule::matches(const Event& event) const {
  if (always_) return true;
  for (const auto& all_of : any_of_) {
    bool holds = true;
    // Comparing the variants checks both the alternative and the value, so 2.0 never equals the
    // text "2". Once `holds` is false, `&&` skips the remaining lookups.
    for (const auto& test : all_of) holds = holds && rule_value(event_field(test.field), event) == test.value;
    if (holds) return true;
  }
  return false;
}

// ---- messages -------------------------------------------------------------

namespace {

// Reads one field's value into `event`; false when it has the wrong type.
bool read_field(const EventField& field, const Json& value, Event& event) {
  return std::visit(Overloaded{
                        [&](double Event::*m) {
                          if (!value.is_number()) return false;
                          event.*m = value.get<double>();
                          return true;
                        },
                        [&](int Event::*m) {
                          if (!value.is_number()) return false;
                          const double v = value.get<double>();
                          // Accepts magnitudes up to INT_MAX, so 1e300 is refused; the negated
                          // form also refuses NaN. The cast truncates toward zero, so 2.7 becomes
                          // 2.
                          if (!(std::abs(v) <= double(std::numeric_limits<int>::max()))) return false;
                          event.*m = static_cast<int>(v);
                          return true;
                        },
                        [&](bool Event::*m) {
                          if (!value.is_boolean()) return false;
                          event.*m = value.get<bool>();
                          return true;
                        },
                        [&](std::string Event::*m) {
                          if (!value.is_string()) return false;
                          event.*m = value.get<std::string>();
                          return true;
                        },
                        [&](std::vector<std::string> Event::*m) {
                          // Items are appended to whatever the vector already holds. A non-string
                          // item makes the call fail, and the items read before it stay in the
                          // vector.
                          if (!value.is_array()) return false;
                          for (const auto& item : value) {
                            if (!item.is_string()) return false;
                            (event.*m).push_back(item.get<std::string>());
                          }
                          return true;
                        },
                    },
                    field.member);
}

// Walks the table rather than the object, so keys the table does not know are ignored. Returns an
// error text at the first field of the wrong type, or nullopt on success.
std::optional<std::string> read_data(const Json& data, Event& event) {
  if (!data.is_object()) return "event data is not an object";
  for (const EventField& field : kEventFields) {
    // A missing field keeps its default, as the rules read it.
    auto it = data.find(field.name);
    if (it != data.end() && !read_field(field, *it, event)) return "event data field of the wrong type";
  }
  return std::nullopt;
}

Json data_json(const Event& event) {
  Json data = Json::object();
  for (const EventField& field : kEventFields) {
    // The generic lambda is instantiated for every member type, and nlohmann converts each of
    // double, int, bool, string and vector of strings to JSON.
    std::visit([&](auto member) { data[std::string(field.name)] = event.*member; }, field.member);
  }
  return data;
}

}  // namespace

std::expected<EventMessage, std::string> parse_event_message(std::string_view json) {
  // With exceptions turned off, a parse failure yields a discarded value instead of throwing.
  const Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return std::unexpected("event message is not a JSON object");
  EventMessage message;
  auto listener = root.find("listener");
  // `is_number_unsigned` refuses -1 and 1.5, and the bound refuses values above the 32-bit id
  // range, such as 99999999999.
  if (listener == root.end() || !listener->is_number_unsigned() ||
      listener->get<std::uint64_t>() > std::numeric_limits<ListenerId>::max()) {
    return std::unexpected("event message has no listener id");
  }
  message.listener = static_cast<ListenerId>(listener->get<std::uint64_t>());
  auto type = root.find("type");
  if (type == root.end() || !type->is_string()) return std::unexpected("event message has no type");
  message.event.type = type->get<std::string>();
  // "data" is optional; without it, every field keeps its `Event` default.
  if (auto data = root.find("data"); data != root.end()) {
    if (auto error = read_data(*data, message.event)) return std::unexpected(*error);
  }
  return message;
}

std::string event_message_to_json(const EventMessage& message) {
  const Json root = {{"listener", message.listener}, {"type", message.event.type}, {"data", data_json(message.event)}};
  // Compact output; the `replace` handler substitutes invalid UTF-8 in text fields instead of
  // throwing.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `type` is not in the table, so it does not appear here.
std::string event_data_defaults_json() { return data_json(Event{}).dump(); }

}  // namespace webui
