// Readying what an edit adds for the document: unit IDs from MaxUnitID, and
// references only to resources the document holds.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/document/diagnostics.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/unit_ids.h"

namespace tessaly::document {
namespace {

// Calls `visit` on each of `objects` and on the members of composites and
// page blocks among them, depth first.
void visit_objects(std::vector<ContentObject>& objects,
                     const std::function<void(ContentObject&)>& visit) {
  // Pre-order: each object is visited before the members of any object that holds some.
  for (ContentObject& object : objects) {
    visit(object);
    std::visit(
        [&](auto& kind) {
          if constexpr (requires { kind.objects; }) visit_objects(kind.objects, visit);
        },
        object.value);
  }
}

std::string& id_of(ContentObject& object) {
  // Returns a reference into whichever alternative the variant holds, so callers overwrite the ID
  // in place.
  return std::visit([](auto& kind) -> std::string& { return kind.id; }, object.value);
}

// The font resource a document's new text takes: the default family,
// drawn from the reader's own fonts, as no file of it is embedded.
bool is_default_font(const RFont& font) {
  // No font_file and an empty one both count as unembedded.
  return font.font_name == kDefaultFontName && (!font.font_file || font.font_file->empty());
}

}  // namespace

// Checks, ID reservation and font choice may fail and return early with the annotation and
// MaxUnitID untouched; writes start only after the last take_unit_id succeeds. The returned
// AddedUnits lets take_back_units undo them.
Result<AddedUnits> LoadedDocument::number_annotation(Annotation& annotation) {
  std::vector<ContentObject> none;
  // Without an appearance the list is empty, so only the annotation's own ID is numbered.
  std::vector<ContentObject>& objects = annotation.appearance ? annotation.appearance->objects : none;

  // The resources the objects name are checked before anything changes.
  std::string missing;
  visit_objects(objects, [&](ContentObject& object) {
    // Only the first missing resource is reported.
    if (!missing.empty()) return;
    if (const auto* image = std::get_if<ImageObject>(&object.value)) {
      if (!find_multimedia(image->resource_id)) missing = image->resource_id;
    } else if (const auto* composite = std::get_if<CompositeObject>(&object.value)) {
      if (composite->resource_id && !find_composite_unit(*composite->resource_id)) {
        missing = *composite->resource_id;
      }
    }
  });
  if (!missing.empty()) return std::unexpected(OfdError::resource_not_found(missing));

  UnitIds ids = UnitIds::of(*this);
  AddedUnits added;
  added.max_unit_id = document_root_.common_data.max_unit_id;
  // The annotation's ID comes first, then objects in visit order: an appearance of one composite
  // holding two objects needs four IDs.
  std::vector<std::string*> to_number{&annotation.id};
  visit_objects(objects, [&](ContentObject& object) { to_number.push_back(&id_of(object)); });
  std::vector<std::string> numbers;
  // All IDs are taken before any is assigned, so a failure midway leaves every ID as it was.
  for (std::size_t i = 0; i < to_number.size(); ++i) {
    Result<std::string> id = take_unit_id(ids);
    if (!id) return std::unexpected(std::move(id.error()));
    numbers.push_back(std::move(*id));
  }

  bool needs_font = false;
  visit_objects(objects, [&](ContentObject& object) {
    if (auto* text = std::get_if<TextObject>(&object.value)) {
      // One text object with an unknown font is enough.
      needs_font = needs_font || !find_font(text->font.font_id);
    }
  });
  std::string font_id;
  if (needs_font) {
    // An existing default font is reused; otherwise one more ID is taken and the font added.
    auto found = default_font_id();
    if (found) {
      font_id = std::move(*found);
    } else {
      Result<std::string> id = take_unit_id(ids);
      if (!id) return std::unexpected(std::move(id.error()));
      font_id = *id;
      added.font = add_default_font(std::move(*id));
    }
  }

  // Nothing fails from here on.
  for (std::size_t i = 0; i < to_number.size(); ++i) *to_number[i] = std::move(numbers[i]);
  visit_objects(objects, [&](ContentObject& object) {
    std::visit(
        [&](auto& kind) {
          if constexpr (requires { kind.draw_param; }) {
            // A draw_param the document lacks is dropped instead of failing the edit.
            if (kind.draw_param && !find_draw_param(*kind.draw_param)) kind.draw_param.reset();
          }
        },
        object.value);
    if (auto* text = std::get_if<TextObject>(&object.value)) {
      // font_id is set here, since the same unknown font made needs_font true.
      if (!find_font(text->font.font_id)) text->font.font_id = font_id;
    }
  });
  // MaxUnitID is raised once, to all that ids has taken, and only on success.
  document_root_.common_data.max_unit_id = ids.max_unit_id();
  return added;
}

// Numbers targets first, then each ID value inside the set-aside items' text, taking all numbers
// before any write so a failure changes neither.
Result<void> LoadedDocument::number_anew(const std::vector<std::string*>& targets,
                                         const std::vector<xml::Extras*>& set_aside_in, UnitIds& ids) const {
  // An item set aside is kept as its text: its IDs are numbered there.
  std::vector<std::vector<std::vector<IdValue>>> set_aside_ids;
  std::size_t count = targets.size();
  for (const xml::Extras* extras : set_aside_in) {
    auto& ids_of_items = set_aside_ids.emplace_back();
    for (const xml::SetAside& item : std::as_const(*extras).set_aside()) {
      ids_of_items.push_back(id_values(item.element));
      count += ids_of_items.back().size();
    }
  }
  std::vector<std::string> numbers;
  numbers.reserve(count);
  while (numbers.size() < count) {
    Result<std::string> id = take_unit_id(ids);
    if (!id) return std::unexpected(std::move(id.error()));
    numbers.push_back(std::move(*id));
  }
  auto number = numbers.begin();
  // numbers is used in counting order: targets, then values by extras and by item.
  for (std::string* id : targets) *id = std::move(*number++);
  for (std::size_t e = 0; e < set_aside_in.size(); ++e) {
    // set_aside_ids and set_aside_in were built in the same order.
    if (set_aside_ids[e].empty()) continue;
    auto& set_aside = set_aside_in[e]->set_aside();
    for (std::size_t i = 0; i < set_aside.size(); ++i) {
      std::string& text = set_aside[i].element;
      std::string renumbered;
      std::size_t from = 0;
      for (const IdValue& value : set_aside_ids[e][i]) {
        // Each value's span gets the next number: in <a ID="7"/> a value at offset 7, length 1,
        // with number 12 gives <a ID="12"/>.
        renumbered.append(text, from, value.offset - from);
        renumbered += *number++;
        from = value.offset + value.length;
      }
      renumbered.append(text, from);
      text = std::move(renumbered);
    }
  }
  return {};
}

Result<void> LoadedDocument::renumber_annotations(PageAnnotation& list, UnitIds& ids) const {
  std::vector<std::string*> targets;
  for (Annotation& annotation : list.annotations) {
    // Each annotation's ID precedes its appearance objects; only the list's extras holds set-aside
    // items to number.
    targets.push_back(&annotation.id);
    if (annotation.appearance) {
      visit_objects(annotation.appearance->objects, [&](ContentObject& object) { targets.push_back(&id_of(object)); });
    }
  }
  return number_anew(targets, {&list.extras}, ids);
}

Result<void> LoadedDocument::renumber_content(PageContent& content, UnitIds& ids) const {
  // What has no ID gets none: it is written as it was read.
  std::vector<std::string*> targets;
  std::vector<xml::Extras*> set_aside_in;
  for (Layer& layer : content.layers) {
    if (!layer.id.empty()) targets.push_back(&layer.id);
    // Extras are searched for every layer and every object with members, ID or not.
    set_aside_in.push_back(&layer.extras);
    visit_objects(layer.objects, [&](ContentObject& object) {
      if (!object.id().empty()) targets.push_back(&id_of(object));
      std::visit(
          [&](auto& kind) {
            if constexpr (requires { kind.objects; }) set_aside_in.push_back(&kind.extras);
          },
          object.value);
    });
  }
  return number_anew(targets, set_aside_in, ids);
}

// Restores MaxUnitID and removes the default font the way add_default_font recorded adding it.
void LoadedDocument::take_back_units(const AddedUnits& added) {
  document_root_.common_data.max_unit_id = added.max_unit_id;
  if (!added.font) return;
  const AddedUnits::Font& font = *added.font;
  std::vector<ResourceFile>& files = font.public_res ? public_res_ : document_res_;
  if (font.file >= files.size()) return;
  // A file made for the font goes whole: its path is released and, if its name was appended to the
  // list, the last name is popped.
  if (font.file_made) {
    release_path(files[font.file].path);
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(font.file));
    auto& paths = font.public_res ? document_root_.common_data.public_res
                                  : document_root_.common_data.document_res;
    if (font.path_added && !paths.empty()) paths.pop_back();
    return;
  }
  Res& res = files[font.file].res;
  // A list made for the font is removed; otherwise the font, pushed last, is popped.
  if (font.list_made) {
    res.fonts.reset();
  } else if (res.fonts && !res.fonts->font.empty()) {
    res.fonts->font.pop_back();
  }
}

Result<std::string> LoadedDocument::take_unit_id(UnitIds& ids) const {
  Result<std::string> id = ids.take();
  // Failures are reported on diagnostics under kNothingAdded, then passed on.
  if (!id) diagnostics_.err() << diagnostics::kNothingAdded << id.error().text() << '\n';
  return id;
}

std::optional<std::string> LoadedDocument::default_font_id() const {
  // Public resources are searched first; the first match's ID wins.
  for (const auto* files : {&public_res_, &document_res_}) {
    for (const ResourceFile& file : *files) {
      if (!file.res.fonts) continue;
      for (const RFont& font : file.res.fonts->font) {
        if (is_default_font(font)) return font.id;
      }
    }
  }
  return std::nullopt;
}

AddedUnits::Font LoadedDocument::add_default_font(std::string id) {
  AddedUnits::Font added;
  // Public unless only document resources exist; both empty still picks public, the only case that
  // leaves files empty.
  added.public_res = !public_res_.empty() || document_res_.empty();
  std::vector<ResourceFile>& files = added.public_res ? public_res_ : document_res_;
  if (files.empty()) {
    // A public resource file Document.xml names but the package lacks is
    // made where it is named, which stays named once.
    std::optional<std::string> named;
    for (const std::string& path : document_root_.common_data.public_res) {
      const std::string full = resolve_path(base_, path);
      // The first listed public path that is unclaimed and accepted by names_a_file is reused.
      if (!path_in_use(full) && names_a_file(full)) {
        named = full;
        break;
      }
    }
    ResourceFile file;
    if (named) {
      file.path = std::move(*named);
    } else {
      std::string name = "PublicRes.xml";
      // Tries PublicRes.xml, then PublicRes_1.xml, PublicRes_2.xml and so on until one is free.
      for (std::size_t k = 1; path_in_use(resolve_path(base_, name)); ++k) {
        name = "PublicRes_" + std::to_string(k) + ".xml";
      }
      file.path = resolve_path(base_, name);
      document_root_.common_data.public_res.push_back(std::move(name));
      added.path_added = true;
    }
    // The standard asks every resource file for the folder of its files.
    file.res.base_loc = "Res";
    // Claiming the path keeps later path_in_use checks from handing it out again.
    claim_path(file.path);
    files.push_back(std::move(file));
    added.file_made = true;
  }
  // The font always goes into the first file of the chosen list.
  Res& res = files.front().res;
  if (!res.fonts) {
    res.fonts.emplace();
    added.list_made = true;
  }
  RFont font;
  font.family_name = std::string(kDefaultFontName);
  font.font_name = std::string(kDefaultFontName);
  font.id = std::move(id);
  res.fonts->font.push_back(std::move(font));
  return added;
}

}  // namespace tessaly::document
