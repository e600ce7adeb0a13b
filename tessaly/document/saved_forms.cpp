#include "tessaly/document/saved_forms.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "tessaly/document/package_archive.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/unit_ids.h"
#include "tessaly/types/number.h"
#include "tessaly/xml/document.h"

namespace tessaly::document {
namespace {

using Names = std::vector<std::string_view>;

// The schema's order of the children of the elements edits write, keyed by
// "parent/element", "element", or "/element" for a part's root. Names in
// one entry separated by "|" share a place: a text's glyph mappings and
// runs alternate.
const std::map<std::string_view, Names>& child_orders() {
  static const auto* orders = new std::map<std::string_view, Names>{
      {"/Document",
       {"CommonData", "Pages", "Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks",
        "Annotations", "CustomTags", "Attachments", "Extensions"}},
      {"CommonData", {"MaxUnitID", "PageArea", "PublicRes", "DocumentRes", "TemplatePage", "DefaultCS"}},
      {"PageArea", {"PhysicalBox", "ApplicationBox", "ContentBox", "BleedBox"}},
      {"DocBody", {"DocInfo", "DocRoot", "Versions", "Signatures"}},
      {"DocInfo",
       {"DocID", "Title", "Author", "Subject", "Abstract", "CreationDate", "ModDate", "DocUsage", "Cover",
        "Keywords", "Creator", "CreatorVersion", "CustomDatas"}},
      {"/Page", {"Template", "PageRes", "Area", "Content", "Actions"}},
      {"Page/Area", {"PhysicalBox", "ApplicationBox", "ContentBox", "BleedBox"}},
      {"TextObject", {"Actions", "Clips", "FillColor", "StrokeColor", "CGTransform|TextCode"}},
      {"Area/Text", {"Actions", "Clips", "FillColor", "StrokeColor", "CGTransform|TextCode"}},
      {"PathObject", {"Actions", "Clips", "StrokeColor", "FillColor", "AbbreviatedData"}},
      {"Area/Path", {"Actions", "Clips", "StrokeColor", "FillColor", "AbbreviatedData"}},
      {"ImageObject", {"Actions", "Clips", "Border"}},
      {"Annot", {"Remark", "Parameters", "Appearance"}},
  };
  return *orders;
}

// The children the schema requires of the elements edits write (one of
// each name at least), keyed like the orders.
const std::map<std::string_view, Names>& required_children() {
  static const auto* required = new std::map<std::string_view, Names>{
      {"Page/Content", {"Layer"}},
      {"PathObject", {"AbbreviatedData"}},
  };
  return *required;
}

constexpr std::string_view kGraphicUnit =
    "ID Boundary Name Visible CTM DrawParam LineWidth Cap Join MiterLimit DashOffset DashPattern Alpha ";

// The attributes the schema gives the elements edits write, keyed like the
// orders, as one text of names each followed by a blank.
const std::map<std::string_view, std::string>& attribute_sets() {
  static const auto* sets = new std::map<std::string_view, std::string>{
      {"Pages/Page", "ID BaseLoc "},
      {"Annotations/Page", "PageID "},
      {"Annot", "ID Type Creator LastModDate Visible Subtype Print NoZoom NoRotate ReadOnly "},
      {"Appearance", "Boundary "},
      {"Fonts/Font", "ID FontName FamilyName Charset Italic Bold Serif FixedWidth "},
      {"Layer", "ID Type DrawParam "},
      {"TextObject",
       std::string(kGraphicUnit) + "Font Size Stroke Fill HScale ReadDirection CharDirection Weight Italic "},
      {"PathObject", std::string(kGraphicUnit) + "Stroke Fill Rule "},
      {"ImageObject", std::string(kGraphicUnit) + "ResourceID Substitution ImageMask "},
      {"FillColor", "Value Index ColorSpace Alpha "},
      {"StrokeColor", "Value Index ColorSpace Alpha "},
      {"TextCode", "X Y DeltaX DeltaY "},
  };
  return *sets;
}

std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefix_of(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The first child element of `node` named `name` (any prefix).
pugi::xml_node child_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && local_name(child.name()) == name) return child;
  }
  return {};
}

// The entry of `table` for `element`: by "parent/element", then "element"
// (or "/element" for a root).
template <class Table>
const typename Table::mapped_type* entry_for(const Table& table, pugi::xml_node element) {
  const std::string_view name = local_name(element.name());
  const pugi::xml_node parent = element.parent();
  if (parent.type() != pugi::node_element) {
    const auto found = table.find("/" + std::string(name));
    return found == table.end() ? nullptr : &found->second;
  }
  const auto nested = table.find(std::string(local_name(parent.name())) + "/" + std::string(name));
  if (nested != table.end()) return &nested->second;
  const auto plain = table.find(name);
  return plain == table.end() ? nullptr : &plain->second;
}

std::optional<std::size_t> rank_in(const Names& order, std::string_view name) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string_view names = order[i];
    while (!names.empty()) {
      const auto bar = names.find('|');
      if (names.substr(0, bar) == name) return i;
      names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
  }
  return std::nullopt;
}

template <class Visit>
void each_element(pugi::xml_node node, const Visit& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    each_element(child, visit);
  }
}

struct Part {
  std::string name;
  std::unique_ptr<pugi::xml_document> xml;
  bool rewritten = false;
};

// What the package names: IDs (with how often they occur) and the IDs of
// each kind of resource, page and template.
struct Catalogue {
  std::map<std::string, int> ids;
  std::map<std::string_view, std::set<std::string>> kinds;  // by element name
  std::optional<std::string> max_unit_id;

  void take(const pugi::xml_node root) {
    const std::string_view root_name = local_name(root.name());
    // Signatures number themselves apart.
    if (root_name == "Signatures" || root_name == "Signature") return;
    const auto see = [&](pugi::xml_node element) {
      const std::string_view name = local_name(element.name());
      if (const pugi::xml_attribute id = element.attribute("ID")) {
        ++ids[id.value()];
        kinds[name].insert(id.value());
      }
      if (name == "MaxUnitID") max_unit_id = element.text().get();
    };
    see(root);
    each_element(root, see);
  }

  bool holds(std::string_view kind, std::string_view id) const {
    const auto found = kinds.find(kind);
    return found != kinds.end() && found->second.contains(std::string(id));
  }
};

// Each token an integer 0–255, one, three or four of them.
bool is_standard_color(std::string_view value) {
  const std::vector<std::string_view> tokens = text::split_white_space(value);
  if (tokens.size() != 1 && tokens.size() != 3 && tokens.size() != 4) return false;
  return std::all_of(tokens.begin(), tokens.end(), [](std::string_view token) {
    const auto number = unit_id_number(token);
    return number && *number <= 255;
  });
}

// The kind of element a reference attribute of `element` names, or empty
// when the attribute is no reference.
std::string_view referred_kind(std::string_view element, std::string_view attribute,
                               std::string_view part_root) {
  if (attribute == "Font" && (element == "TextObject" || element == "Text")) return "Font";
  if (attribute == "ResourceID") return element == "CompositeObject" ? "CompositeGraphicUnit" : "MultiMedia";
  if (attribute == "DrawParam") return "DrawParam";
  if (attribute == "ColorSpace") return "ColorSpace";
  if (attribute == "TemplateID") return "TemplatePage";
  if (attribute == "PageID" && (part_root == "Annotations" || element == "Dest")) return "Page";
  return {};
}

void check_part(const Part& part, const Catalogue& catalogue, std::vector<std::string>& faults) {
  const auto fault = [&](const std::string& what) { faults.push_back(part.name + ": " + what); };
  const pugi::xml_node root = part.xml->document_element();
  const std::string_view root_name = local_name(root.name());
  const std::string prefix(prefix_of(root.name()));
  const std::string binding = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  if (std::string_view(root.attribute(binding.c_str()).value()) != xml::kNamespace) {
    fault("the root does not bind " + binding + " to the standard's namespace");
  }
  const std::optional<std::uint32_t> max_unit_id =
      catalogue.max_unit_id ? unit_id_number(text::trim_white_space(*catalogue.max_unit_id)) : std::nullopt;
  if (root_name == "Document" && !max_unit_id) fault("no MaxUnitID that is a number");

  const auto check = [&](pugi::xml_node element) {
    const std::string_view name = local_name(element.name());
    const std::string where = std::string(name);
    if (name.front() >= 'A' && name.front() <= 'Z' && prefix_of(element.name()) != prefix) {
      fault(std::string(element.name()) + " without the prefix \"" + prefix + "\" of its part");
    }
    const std::string* allowed = entry_for(attribute_sets(), element);
    for (const pugi::xml_attribute attribute : element.attributes()) {
      const std::string_view attr = attribute.name();
      const std::string_view value = attribute.value();
      if (allowed && allowed->find(std::string(attr) + " ") == std::string::npos) {
        fault(where + " has an attribute the standard does not give it: " + std::string(attr));
      }
      if (attr == "ID") {
        const auto number = unit_id_number(value);
        if (!number) {
          fault(where + " ID " + std::string(value) + " is no unsigned integer");
        } else if (max_unit_id && *number > *max_unit_id) {
          fault(where + " ID " + std::string(value) + " is above MaxUnitID " + std::to_string(*max_unit_id));
        }
        if (const auto count = catalogue.ids.find(std::string(value));
            count != catalogue.ids.end() && count->second > 1) {
          fault(where + " ID " + std::string(value) + " is held by " + std::to_string(count->second) +
                " elements");
        }
      }
      if (attr == "Value" && name.ends_with("Color") && !is_standard_color(value)) {
        fault(where + " Value \"" + std::string(value) + "\" is not the standard's numbers");
      }
      if (const std::string_view kind = referred_kind(name, attr, root_name);
          !kind.empty() && !catalogue.holds(kind, value)) {
        fault(where + " " + std::string(attr) + " " + std::string(value) + " names no " + std::string(kind));
      }
    }
    if (name == "DefaultCS" && !catalogue.holds("ColorSpace", text::trim_white_space(element.text().get()))) {
      fault("DefaultCS names no ColorSpace");
    }
    if (const Names* required = entry_for(required_children(), element)) {
      for (std::string_view child : *required) {
        if (!child_named(element, child)) fault(where + " holds no " + std::string(child));
      }
    }
    if (const Names* order = entry_for(child_orders(), element)) {
      std::size_t last = 0;
      std::string_view last_name;
      for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view child_name = local_name(child.name());
        const auto rank = rank_in(*order, child_name);
        if (!rank) continue;
        if (*rank < last) {
          fault(where + ": " + std::string(child_name) + " after " + std::string(last_name));
        } else {
          last = *rank;
          last_name = child_name;
        }
      }
    }
  };
  check(root);
  each_element(root, check);
}

// The entries of the document OFD.xml's DocRoot names: its Document.xml,
// resource files, template pages, pages, annotation index and annotation
// lists. A package may keep earlier versions of a document beside it,
// whose parts repeat its IDs.
std::set<std::string> document_parts(const PackageArchive& archive,
                                     const std::map<std::string, const pugi::xml_document*>& parsed) {
  std::set<std::string> keys;
  const auto part = [&](std::string_view folder, std::string_view path) -> pugi::xml_node {
    const std::string key = archive.find(resolve_path(folder, text::trim_white_space(path)));
    const auto found = parsed.find(key);
    if (found == parsed.end()) return {};
    keys.insert(key);
    return found->second->document_element();
  };
  const pugi::xml_node ofd = part("", "OFD.xml");
  const pugi::xml_node root_path = child_named(child_named(ofd, "DocBody"), "DocRoot");
  const std::string document_key = archive.find(normalize_path(text::trim_white_space(root_path.text().get())));
  const pugi::xml_node document = part("", document_key);
  if (!document) return keys;
  const std::string folder = folder_of(document_key);
  for (pugi::xml_node item : child_named(document, "CommonData").children()) {
    const std::string_view name = local_name(item.name());
    if (name == "PublicRes" || name == "DocumentRes") part(folder, item.text().get());
    if (name == "TemplatePage") part(folder, item.attribute("BaseLoc").value());
  }
  for (pugi::xml_node page : child_named(document, "Pages").children()) {
    part(folder, page.attribute("BaseLoc").value());
  }
  const pugi::xml_node index_path = child_named(document, "Annotations");
  if (const pugi::xml_node index = part(folder, index_path.text().get())) {
    const std::string index_folder = folder_of(archive.find(resolve_path(folder, index_path.text().get())));
    for (pugi::xml_node entry : index.children()) {
      part(index_folder, child_named(entry, "FileLoc").text().get());
    }
  }
  return keys;
}

bool is_xml_name(std::string_view name) {
  return name.size() > 4 && (name.ends_with(".xml") || name.ends_with(".XML"));
}

}  // namespace

std::vector<std::string> rewritten_parts(std::span<const std::uint8_t> source,
                                         std::span<const std::uint8_t> saved) {
  auto before = PackageArchive::open(source);
  auto after = PackageArchive::open(saved);
  if (!before || !after) return {};
  std::vector<std::string> names;
  for (const auto& [name, entry] : after->entries()) {
    if (!is_xml_name(name)) continue;
    auto now = after->get_bytes(name);
    auto was = before->entries().contains(name) ? before->get_bytes(name) : decltype(now)();
    if (!now || !*now || !was || !*was || **now != **was) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> saved_form_faults(std::span<const std::uint8_t> source,
                                           std::span<const std::uint8_t> saved) {
  auto package = PackageArchive::open(saved);
  if (!package) return {"the saved package does not open: " + package.error().display()};
  const std::vector<std::string> rewritten = rewritten_parts(source, saved);
  std::vector<std::string> faults;
  std::vector<Part> parts;
  for (const auto& [name, entry] : package->entries()) {
    if (!is_xml_name(name)) continue;
    auto bytes = package->get_bytes(name);
    if (!bytes || !*bytes) continue;
    Part part{name, std::make_unique<pugi::xml_document>(),
              std::binary_search(rewritten.begin(), rewritten.end(), name)};
    if (!part.xml->load_buffer((*bytes)->data(), (*bytes)->size())) {
      faults.push_back(name + ": does not parse");
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.name < b.name; });
  std::map<std::string, const pugi::xml_document*> parsed;
  for (const Part& part : parts) parsed.emplace(part.name, part.xml.get());
  const std::set<std::string> in_document = document_parts(*package, parsed);
  Catalogue catalogue;
  for (const Part& part : parts) {
    if (in_document.contains(part.name)) catalogue.take(part.xml->document_element());
  }
  for (const Part& part : parts) {
    if (part.rewritten) check_part(part, catalogue, faults);
  }
  return faults;
}

}  // namespace tessaly::document
