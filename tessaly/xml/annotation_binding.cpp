/*
 * Reads an appearance's JSON form by hand and instantiates the XML reading and writing templates
 * for the annotation index and page records. Binding<Appearance>::read_json holds a depth guard
 * and then picks a reader by the value's kind. An object goes to appearance_from_object, which
 * matches keys against kAppearanceKeys. An array goes to appearance_from_array, which reads by
 * position. Both fill one AppearanceSlots and end with finish, which moves the filled slots into
 * the object list in text, path, image order.
 */
#include "tessaly/xml/annotation_binding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "tessaly/xml/internal/document_impl.h"
#include "tessaly/xml/messages.h"

namespace tessaly::xml {
namespace {

using Read = Result<void, std::string>;

// The four keys of an appearance's JSON form, in table order.
constexpr std::array<std::string_view, 4> kAppearanceKeys{"@Boundary", "TextObject", "PathObject",
                                                          "ImageObject"};
// Named in the length error when an array has fewer than four values.
constexpr std::string_view kAppearanceLength = "struct Appearance with 4 elements";

// An appearance being read from JSON: the box and one slot per kind.
struct AppearanceSlots {
  std::optional<std::string> boundary;
  std::optional<TextObject> text;
  std::optional<PathObject> path;
  std::optional<ImageObject> image;

  // Reads `value` as the key at `position` of `kAppearanceKeys`; null
  // leaves an object slot empty.
  Read read(std::size_t position, const json::Value& value, json::Context& ctx) {
    // Handled before the null test, so a null box is passed to read_leaf instead of being skipped
    // like a null object.
    if (position == 0) {
      auto box = json::detail::read_leaf<std::string>(value);
      if (!box) return std::unexpected(std::move(box.error()));
      boundary = std::move(*box);
      return {};
    }
    if (value.kind == json::Value::Kind::Null) return {};
    // Position 1 is text, 2 is path and any other is image; both callers pass only positions below
    // four.
    switch (position) {
      case 1:
        return read_object(value, ctx, text);
      case 2:
        return read_object(value, ctx, path);
      default:
        return read_object(value, ctx, image);
    }
  }

  // Dereferences boundary unchecked. The object reader checks it before calling, and the array
  // reader has always read position 0 by then.
  Appearance finish() && {
    Appearance appearance;
    appearance.boundary = std::move(*boundary);
    if (text) appearance.objects.push_back(ContentObject{std::move(*text)});
    if (path) appearance.objects.push_back(ContentObject{std::move(*path)});
    if (image) appearance.objects.push_back(ContentObject{std::move(*image)});
    return appearance;
  }

 private:
  template <class X>
  static Read read_object(const json::Value& value, json::Context& ctx, std::optional<X>& slot) {
    auto object = json::read<X>(value, ctx);
    if (!object) return std::unexpected(std::move(object.error()));
    slot = std::move(*object);
    return {};
  }
};

std::expected<Appearance, std::string> appearance_from_object(const json::Value& value,
                                                              json::Context& ctx) {
  AppearanceSlots slots;
  std::array<bool, kAppearanceKeys.size()> met{};
  for (const auto& [key, entry] : value.object) {
    // Linear search over the four keys. An unknown key such as "Extra" ends at position 4 and is
    // skipped.
    std::size_t position = 0;
    while (position < kAppearanceKeys.size() && kAppearanceKeys[position] != key) ++position;
    if (position == kAppearanceKeys.size()) continue;  // passed over
    // A key given as null counts as given.
    if (met[position]) return std::unexpected(message::duplicate_field(key));
    met[position] = true;
    if (auto status = slots.read(position, entry, ctx); !status) {
      return std::unexpected(std::move(status.error()));
    }
  }
  // Checked only after the loop, because keys may come in any order. The three object slots may
  // stay empty.
  if (!slots.boundary) return std::unexpected(message::missing_field(kAppearanceKeys[0]));
  return std::move(slots).finish();
}

std::expected<Appearance, std::string> appearance_from_array(const json::Value& value,
                                                             json::Context& ctx) {
  AppearanceSlots slots;
  for (std::size_t position = 0; position < kAppearanceKeys.size(); ++position) {
    // An array of two values reads positions 0 and 1, then fails with length 2; an earlier read
    // error is returned first.
    if (position >= value.array.size()) {
      return std::unexpected(message::invalid_length(value.array.size(), kAppearanceLength));
    }
    if (auto status = slots.read(position, value.array[position], ctx); !status) {
      return std::unexpected(std::move(status.error()));
    }
  }
  // A fifth value is reported only after all four reads have succeeded.
  if (value.array.size() > kAppearanceKeys.size()) {
    return std::unexpected(std::string("trailing characters"));
  }
  return std::move(slots).finish();
}

}  // namespace

std::expected<Appearance, std::string> Binding<Appearance>::read_json(const json::Value& value,
                                                                      json::Context& ctx) {
  // Held for the whole call, so the nested object reads run under the same guard.
  json::detail::DepthGuard guard(ctx);
  if (guard.too_deep()) return std::unexpected(std::string("recursion limit exceeded"));
  if (value.kind == json::Value::Kind::Object) return appearance_from_object(value, ctx);
  if (value.kind == json::Value::Kind::Array) return appearance_from_array(value, ctx);
  // Any other kind, such as a string or null, fails with the value found and this binding's name.
  return std::unexpected(message::invalid_type(value.describe(), json::detail::expecting(name)));
}

// Compiles the templates here for the two root records, both with and without the list that
// collects set-aside elements.
template Result<PageAnnotRefs> from_xml<PageAnnotRefs>(std::string_view);
template Result<PageAnnotRefs> from_xml<PageAnnotRefs>(std::string_view,
                                                       std::vector<UnreadElement>&);
template Result<std::string> to_xml<PageAnnotRefs>(const PageAnnotRefs&, std::string_view);
template Result<PageAnnotation> from_xml<PageAnnotation>(std::string_view);
template Result<PageAnnotation> from_xml<PageAnnotation>(std::string_view,
                                                         std::vector<UnreadElement>&);
template Result<std::string> to_xml<PageAnnotation>(const PageAnnotation&, std::string_view);

}  // namespace tessaly::xml

namespace tessaly {

// Both parse the text and read it through the JSON bindings.
std::expected<Parameters, std::string> Parameters::deserialize_json(std::string_view text) {
  return xml::json::from_json<Parameters>(text);
}

std::expected<Appearance, std::string> Appearance::deserialize_json(std::string_view text) {
  return xml::json::from_json<Appearance>(text);
}

}  // namespace tessaly
