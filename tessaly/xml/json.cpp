/*
 * Parses JSON text into the ordered `Value` tree. nlohmann's SAX parser feeds events to
 * `TreeBuilder`, which keeps open arrays and objects on its own stack instead of recursing. Each
 * finished scalar or closed container goes to the innermost open container, or becomes the root
 * when none is open. A key pushes a member with an empty value, which the next value fills.
 * `parse` skips leading white space, runs the parser, and turns each way of failing into one
 * message.
 */
#include "tessaly/xml/json.h"

#include <nlohmann/json.hpp>

#include "tessaly/types/number.h"

namespace tessaly::xml::json {
namespace {

// Deep enough for anything the field tables read (their own bound is lower),
// shallow enough that the tree's destructor cannot exhaust the stack.
constexpr std::size_t kMaxTreeDepth = 4096;

// Builds the tree from the parser's events without recursion.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // A default `Value` has kind Null, so nothing else needs setting.
  bool null() override { return add(Value{}); }
  bool boolean(bool value) override {
    Value v;
    v.kind = Value::Kind::Boolean;
    v.boolean = value;
    return add(std::move(v));
  }
  bool number_integer(number_integer_t value) override {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = value;
    return add(std::move(v));
  }
  bool number_unsigned(number_unsigned_t value) override {
    Value v;
    v.kind = Value::Kind::Unsigned;
    v.unsigned_integer = value;
    return add(std::move(v));
  }
  bool number_float(number_float_t value, const string_t&) override {
    Value v;
    v.kind = Value::Kind::Float;
    v.floating = value;
    return add(std::move(v));
  }
  bool string(string_t& value) override {
    Value v;
    v.kind = Value::Kind::String;
    v.string = std::move(value);
    return add(std::move(v));
  }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return open(Value::Kind::Object); }
  bool key(string_t& value) override {
    // The value stays empty until the next `add` writes into this member, which is then the
    // object's last.
    stack_.back().object.push_back(Member{std::move(value), Value{}});
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value::Kind::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return fail(e.what());
  }

  std::string error;
  Value root;
  bool done = false;

 private:
  // Only the first message is kept. Returning false stops the SAX parse.
  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool open(Value::Kind kind) {
    // The stack holds one entry per open container, so nesting stops at 4096 levels before
    // anything deeper is built.
    if (stack_.size() >= kMaxTreeDepth) return fail("recursion limit exceeded");
    Value v;
    v.kind = kind;
    stack_.push_back(std::move(v));
    return true;
  }
  bool close() {
    // Moving the finished container out before popping lets `add` place it in its parent, which is
    // now on top, or make it the root.
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return add(std::move(v));
  }
  bool add(Value v) {
    if (stack_.empty()) {
      root = std::move(v);
      // `done` is set only once a whole top-level value has ended, which lets `parse` tell
      // trailing input from a truncated value.
      done = true;
    } else if (stack_.back().kind == Value::Kind::Array) {
      stack_.back().array.push_back(std::move(v));
    } else {
      // Inside an object, the value belongs to the key that came just before it.
      stack_.back().object.back().value = std::move(v);
    }
    return true;
  }

  std::vector<Value> stack_;
};

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

double Value::as_double() const {
  switch (kind) {
    case Kind::Integer:
      return static_cast<double>(integer);
    case Kind::Unsigned:
      return static_cast<double>(unsigned_integer);
    case Kind::Float:
      return floating;
    default:
      // Non-numbers give 0; callers check `is_number` first.
      return 0;
  }
}

std::string Value::describe() const {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return std::string("boolean `") + (boolean ? "true" : "false") + "`";
    case Kind::Integer:
      return "integer `" + std::to_string(integer) + "`";
    case Kind::Unsigned:
      return "integer `" + std::to_string(unsigned_integer) + "`";
    case Kind::Float:
      return "floating point `" + text::format_number(floating) + "`";
    case Kind::String:
      return "string \"" + string + "\"";
    case Kind::Array:
      return "a sequence";
    case Kind::Object:
      return "a map";
  }
  return "a value";
}

std::expected<Value, std::string> parse(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && is_json_space(text[start])) ++start;
  // A blank text fails here, with the same message used for input that ends too early.
  if (start == text.size()) return std::unexpected(std::string("EOF while parsing a value"));
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.substr(start), &builder);
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
  if (!ok) {
    // A complete value followed by anything but white space.
    if (builder.done) return std::unexpected(std::string("trailing characters"));
    return std::unexpected(builder.error.empty() ? std::string("EOF while parsing a value")
                                                 : builder.error);
  }
  return std::move(builder.root);
}

}  // namespace tessaly::xml::json
