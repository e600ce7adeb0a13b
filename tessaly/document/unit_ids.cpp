#include "tessaly/document/unit_ids.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/paths.h"

namespace tessaly::document {
namespace {

constexpr std::uint32_t kLargestId = std::numeric_limits<std::uint32_t>::max();

// Keeps the highest number among the IDs it is shown.
struct Highest {
  std::uint32_t value = 0;
  // Pages read from one content part, and pages drawing one template,
  // share its content: it is walked once, not once per page.
  std::unordered_set<const PageContent*> walked;

  void see(std::string_view id) {
    if (const auto number = unit_id_number(id)) value = std::max(value, *number);
  }

  // The items of a list that did not read are kept and saved again, with
  // every ID in them, at any depth.
  void see_set_aside(const xml::Extras& extras) {
    for (const xml::SetAside& item : extras.set_aside()) value = std::max(value, highest_id_in_text(item.element));
  }

  void see(const ContentObject& object) {
    see(object.id());
    std::visit(
        [this](const auto& kind) {
          if constexpr (requires { kind.objects; }) {
            see(kind.objects);
            see_set_aside(kind.extras);
          }
        },
        object.value);
  }

  void see(const std::vector<ContentObject>& objects) {
    for (const ContentObject& object : objects) see(object);
  }

  void see(const PageContent& content) {
    if (!walked.insert(&content).second) return;
    for (const Layer& layer : content.layers) {
      see(layer.id);
      see(layer.objects);
      see_set_aside(layer.extras);
    }
  }

  void see(const Res& res) {
    if (res.color_spaces) {
      for (const ColorSpace& entry : res.color_spaces->color_space) see(entry.id);
      see_set_aside(res.color_spaces->extras);
    }
    if (res.draw_params) {
      for (const DrawParam& entry : res.draw_params->draw_param) see(entry.id);
      see_set_aside(res.draw_params->extras);
    }
    if (res.fonts) {
      for (const RFont& entry : res.fonts->font) see(entry.id);
      see_set_aside(res.fonts->extras);
    }
    if (res.multi_medias) {
      for (const MultiMedia& entry : res.multi_medias->multi_media) see(entry.id);
      see_set_aside(res.multi_medias->extras);
    }
    if (res.composite_graphic_units) {
      for (const CompositeGraphicUnit& unit : res.composite_graphic_units->composite_graphic_unit) {
        see(unit.id);
        see(unit.content.objects);
      }
      see_set_aside(res.composite_graphic_units->extras);
    }
  }
};

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<IdValue> id_values(std::string_view text) {
  std::vector<IdValue> values;
  for (std::size_t at = text.find("ID"); at != std::string_view::npos; at = text.find("ID", at + 2)) {
    if (at == 0 || !is_xml_space(text[at - 1])) continue;
    std::size_t i = at + 2;
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && is_xml_space(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
    const std::size_t end = text.find(text[i], i + 1);
    if (end == std::string_view::npos) break;
    values.push_back({i + 1, end - i - 1});
    at = end - 1;
  }
  return values;
}

std::uint32_t highest_id_in_text(std::string_view text) {
  std::uint32_t highest = 0;
  for (const IdValue& value : id_values(text)) {
    if (const auto number = unit_id_number(text.substr(value.offset, value.length))) {
      highest = std::max(highest, *number);
    }
  }
  return highest;
}

std::uint32_t LoadedDocument::highest_id_in_package() const {
  if (highest_id_in_package_) return *highest_id_in_package_;
  std::uint32_t highest = 0;
  for (const auto& [key, entry] : archive_.entries()) {
    if (!is_xml_part(key)) continue;
    const auto bytes = archive_.get_bytes(key);
    if (!bytes || !*bytes) continue;
    highest = std::max(highest, highest_id_in_text(std::string_view(
                                    reinterpret_cast<const char*>((*bytes)->data()), (*bytes)->size())));
  }
  highest_id_in_package_ = highest;
  return highest;
}

std::optional<std::uint32_t> unit_id_number(std::string_view id) {
  if (id.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kLargestId) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

UnitIds UnitIds::of(const LoadedDocument& document) {
  const DocumentRoot& root = document.document_root();
  Highest highest;
  for (const PageRef& ref : root.page_refs.pages) highest.see(ref.id);
  for (const TemplatePage& page : root.common_data.template_pages) highest.see(page.id);
  if (root.attachments) {
    for (const Attachment& attachment : *root.attachments) highest.see(attachment.id);
  }
  for (const Page& page : document.pages()) {
    if (page.content) highest.see(*page.content);
    for (const Template& drawn : page.templates) {
      if (drawn.content) highest.see(*drawn.content);
    }
  }
  for (const AnnotationIndex::Entry& entry : document.annotation_index().entries()) {
    const PageAnnotation* list = entry.read_list();
    if (!list) continue;
    for (const Annotation& annotation : list->annotations) {
      highest.see(annotation.id);
      if (annotation.appearance) highest.see(annotation.appearance->objects);
    }
    highest.see_set_aside(list->extras);
  }
  for (const auto* files : {&document.document_res(), &document.public_res()}) {
    for (const ResourceFile& file : *files) highest.see(file.res);
  }
  const std::uint32_t max_unit_id = root.common_data.max_unit_id;
  return UnitIds(max_unit_id, std::max({max_unit_id, highest.value, document.highest_id_in_package()}));
}

Result<std::string> UnitIds::take() {
  if (highest_ == kLargestId) {
    return std::unexpected(OfdError::invalid_structure(
        "no unit ID is left above " + std::to_string(highest_)));
  }
  ++highest_;
  max_unit_id_ = highest_;
  return std::to_string(highest_);
}

}  // namespace tessaly::document
