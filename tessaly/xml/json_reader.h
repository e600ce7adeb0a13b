// File: json_reader.h
//
// Reading records from JSON through the same field tables as the XML
// binding. Every JSON key is the row's XML name written out ("@ID",
// "$value", "TextCode"). A record is a JSON object (keys in any order, each
// at most once, null standing for an absent optional value) or a JSON array
// holding the rows' values in table order. Unknown keys are passed over, and
// so are the rows kept among the extras (`kAmongExtras`), which JSON never
// carried.
//
//   auto parameters = tessaly::xml::json::from_json<Parameters>(text);
//
// A record whose JSON form differs from its table can give its Binding a
// `static std::expected<T, std::string> read_json(const json::Value&, json::Context&)`.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tessaly/limits.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/json.h"
#include "tessaly/xml/messages.h"
#include "tessaly/xml/table.h"

namespace tessaly::xml::json {

// Context
//
// Arrays and objects being read around the current value.
struct Context {
  std::size_t depth = 0;
};

template <class T>
std::expected<T, std::string> read(const Value& value, Context& ctx);

template <class T>
concept HasCustomJson = requires(const Value& value, Context& ctx) {
  { Binding<T>::read_json(value, ctx) } -> std::same_as<std::expected<T, std::string>>;
};

namespace detail {

// Counts one level of arrays and objects for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(Context& ctx) : ctx_(ctx) { ++ctx_.depth; }
  ~DepthGuard() { --ctx_.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool too_deep() const { return ctx_.depth > limits::kMaxJsonDepth; }

 private:
  Context& ctx_;
};

inline std::string expecting(std::string_view record) { return "struct " + std::string(record); }

// One leaf value: JSON strings for texts (and texts with a grammar), JSON
// numbers for floats, JSON integers for counts, JSON literals for flags.
template <class X>
std::expected<X, std::string> read_leaf(const Value& value) {
  if constexpr (std::is_same_v<X, bool>) {
    if (value.kind != Value::Kind::Boolean) {
      return std::unexpected(message::invalid_type(value.describe(), "a boolean"));
    }
    return value.boolean;
  } else if constexpr (std::is_same_v<X, double>) {
    if (!value.is_number()) return std::unexpected(message::invalid_type(value.describe(), "f64"));
    return value.as_double();
  } else if constexpr (std::is_unsigned_v<X>) {
    constexpr std::string_view kName = sizeof(X) == 4 ? "u32" : "u64";
    if (value.kind == Value::Kind::Integer) {
      return std::unexpected("invalid value: " + value.describe() + ", expected " +
                             std::string(kName));
    }
    if (value.kind != Value::Kind::Unsigned) {
      return std::unexpected(message::invalid_type(value.describe(), kName));
    }
    if (value.unsigned_integer > static_cast<std::uint64_t>(static_cast<X>(~X{0}))) {
      return std::unexpected("invalid value: " + value.describe() + ", expected " +
                             std::string(kName));
    }
    return static_cast<X>(value.unsigned_integer);
  } else {
    static_assert(HasCodec<X>, "a JSON value needs a Binding or a Codec");
    if (value.kind != Value::Kind::String) {
      return std::unexpected(message::invalid_type(value.describe(), "a string"));
    }
    return Codec<X>::read(value.string);
  }
}

template <class X>
std::expected<X, std::string> read_any(const Value& value, Context& ctx) {
  if constexpr (HasBinding<X>) {
    return read<X>(value, ctx);
  } else if constexpr (IsVector<X>::value) {
    using Item = typename IsVector<X>::Item;
    if (value.kind != Value::Kind::Array) {
      return std::unexpected(message::invalid_type(value.describe(), "a sequence"));
    }
    DepthGuard guard(ctx);
    if (guard.too_deep()) return std::unexpected(std::string("recursion limit exceeded"));
    X list;
    list.reserve(value.array.size());
    for (const Value& element : value.array) {
      auto item = read_any<Item>(element, ctx);
      if (!item) return std::unexpected(std::move(item.error()));
      list.push_back(std::move(*item));
    }
    return list;
  } else if constexpr (IsArray<X>::value) {
    using Item = typename IsArray<X>::Item;
    constexpr std::size_t kSize = IsArray<X>::size;
    if (value.kind != Value::Kind::Array) {
      return std::unexpected(message::invalid_type(value.describe(), "a sequence"));
    }
    if (value.array.size() != kSize) {
      return std::unexpected(
          message::invalid_length(value.array.size(), "an array of length " + std::to_string(kSize)));
    }
    X result{};
    for (std::size_t i = 0; i < kSize; ++i) {
      auto item = read_any<Item>(value.array[i], ctx);
      if (!item) return std::unexpected(std::move(item.error()));
      result[i] = std::move(*item);
    }
    return result;
  } else {
    return read_leaf<X>(value);
  }
}

// Reads a row's value into its member; null gives absent for optional rows.
template <class F, class R>
std::expected<void, std::string> read_row(const F& f, R& record, const Value& value, Context& ctx) {
  using V = typename F::Value;
  if constexpr (IsOptional<V>::value) {
    if (value.kind == Value::Kind::Null) {
      // An absent holder holds no value to clear.
      if (auto* member = F::find(record)) member->reset();
      return {};
    }
  }
  (void)f;
  auto read_value = read_any<Unwrapped<V>>(value, ctx);
  if (!read_value) return std::unexpected(std::move(read_value.error()));
  F::make(record) = std::move(*read_value);
  return {};
}

template <class T>
std::expected<T, std::string> read_object(const Value& value, Context& ctx) {
  T record{};
  std::uint64_t met = 0;
  std::vector<const Member*> set_aside;
  for (const auto& entry : value.object) {
    const std::string& key = entry.key;
    std::expected<void, std::string> status;
    const bool matched = table::any<T>([&](auto index) {
      constexpr auto& f = TESSALY_ROW(T, index);
      if constexpr (table::kIsFlatten<decltype(f)>) {
        return false;
      } else {
        if (f.options.read_only || f.options.among_extras || f.name != key) return false;
        if (met & (std::uint64_t{1} << index)) {
          status = std::unexpected(message::duplicate_field(key));
        } else {
          met |= std::uint64_t{1} << index;
          status = read_row(f, record, entry.value, ctx);
        }
        return true;
      }
    });
    if (!status) return std::unexpected(std::move(status.error()));
    if (!matched) set_aside.push_back(&entry);
  }
  // Required rows in table order.
  std::string missing;
  table::any<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (!table::kIsFlatten<decltype(f)>) {
      if (f.options.presence == Presence::Required && !(met & (std::uint64_t{1} << index))) {
        missing = message::missing_field(f.name);
        return true;
      }
    }
    return false;
  });
  if (!missing.empty()) return std::unexpected(std::move(missing));
  // A flattened record takes its keys from what the rows above set aside;
  // its values are texts only.
  std::expected<void, std::string> flat_status;
  table::each<T>([&](auto outer) {
    constexpr auto& f = TESSALY_ROW(T, outer);
    if constexpr (table::kIsFlatten<decltype(f)>) {
      using Inner = typename std::remove_cvref_t<decltype(f)>::Value;
      auto& inner = record.*(f.member);
      std::uint64_t inner_met = 0;
      for (const auto* entry : set_aside) {
        if (!flat_status) break;
        table::any<Inner>([&](auto index) {
          constexpr auto& g = TESSALY_ROW(Inner, index);
          if constexpr (table::kIsFlatten<decltype(g)>) {
            return false;
          } else {
            if (g.options.among_extras || g.name != entry->key) return false;
            if (inner_met & (std::uint64_t{1} << index)) {
              flat_status = std::unexpected(message::duplicate_field(entry->key));
            } else if (entry->value.kind != Value::Kind::String) {
              flat_status = std::unexpected(message::invalid_type(entry->value.describe(), "a string"));
            } else {
              inner_met |= std::uint64_t{1} << index;
              flat_status = read_row(g, inner, entry->value, ctx);
            }
            return true;
          }
        });
      }
      if (flat_status) {
        table::any<Inner>([&](auto index) {
          constexpr auto& g = TESSALY_ROW(Inner, index);
          if constexpr (!table::kIsFlatten<decltype(g)>) {
            if (g.options.presence == Presence::Required &&
                !(inner_met & (std::uint64_t{1} << index))) {
              flat_status = std::unexpected(message::missing_field(g.name));
              return true;
            }
          }
          return false;
        });
      }
    }
  });
  if (!flat_status) return std::unexpected(std::move(flat_status.error()));
  if constexpr (HasFinish<T>) {
    if (auto finished = Binding<T>::finish(record); !finished) {
      return std::unexpected(std::move(finished.error()));
    }
  }
  return record;
}

// Records with a flattened part have no array form: positions would be
// ambiguous.
template <class T>
constexpr bool has_flatten() {
  bool found = false;
  table::each<T>([&](auto index) {
    if constexpr (table::kIsFlatten<decltype(TESSALY_ROW(T, index))>) found = true;
  });
  return found;
}

template <class T>
std::expected<T, std::string> read_array(const Value& value, Context& ctx) {
  T record{};
  std::size_t rows = 0;
  table::each<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (!table::kIsFlatten<decltype(f)>) {
      if (!f.options.read_only && !f.options.among_extras) ++rows;
    }
  });
  const std::string length_text =
      expecting(Binding<T>::name) + " with " + std::to_string(rows) +
      (rows == 1 ? " element" : " elements");
  std::size_t position = 0;
  std::expected<void, std::string> status;
  table::any<T>([&](auto index) {
    constexpr auto& f = TESSALY_ROW(T, index);
    if constexpr (table::kIsFlatten<decltype(f)>) {
      return false;
    } else {
      if (f.options.read_only || f.options.among_extras) return false;
      if (position >= value.array.size()) {
        if (f.options.presence != Presence::Defaulted) {
          status = std::unexpected(message::invalid_length(value.array.size(), length_text));
        }
        return true;
      }
      status = read_row(f, record, value.array[position++], ctx);
      return !status;
    }
  });
  if (!status) return std::unexpected(std::move(status.error()));
  if (position < value.array.size()) return std::unexpected(std::string("trailing characters"));
  if constexpr (HasFinish<T>) {
    if (auto finished = Binding<T>::finish(record); !finished) {
      return std::unexpected(std::move(finished.error()));
    }
  }
  return record;
}

}  // namespace detail

// read<T>()
//
// Reads record T from a JSON value in object or array form.
template <class T>
std::expected<T, std::string> read(const Value& value, Context& ctx) {
  if constexpr (HasCustomJson<T>) {
    return Binding<T>::read_json(value, ctx);
  } else {
    detail::DepthGuard guard(ctx);
    if (guard.too_deep()) return std::unexpected(std::string("recursion limit exceeded"));
    if (value.kind == Value::Kind::Object) return detail::read_object<T>(value, ctx);
    if constexpr (!detail::has_flatten<T>()) {
      if (value.kind == Value::Kind::Array) return detail::read_array<T>(value, ctx);
    }
    return std::unexpected(
        message::invalid_type(value.describe(), detail::expecting(Binding<T>::name)));
  }
}

// from_json<T>()
//
// Reads record T from a whole JSON text.
template <class T>
std::expected<T, std::string> from_json(std::string_view text) {
  auto value = parse(text);
  if (!value) return std::unexpected(std::move(value.error()));
  Context ctx;
  return read<T>(*value, ctx);
}

}  // namespace tessaly::xml::json
