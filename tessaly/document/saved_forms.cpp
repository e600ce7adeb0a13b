/*
 * Checks a saved package against the package it was read from and reports the schema faults that
 * saving added. Both packages are opened into Package objects: their XML parts are parsed with
 * pugixml, and a Catalogue counts the IDs of all non-signature parts and keeps the document's
 * MaxUnitID text. Each part whose bytes changed or that is new goes through part_faults, which
 * checks it against the order, required-children and attribute tables at the top; only faults the
 * same source part lacked are kept. A rewritten part must also keep its root namespace binding and
 * each MultiMedia Format, and a rewritten Document.xml must state a MaxUnitID that no numeric ID
 * exceeds.
 */
#include "tessaly/document/saved_forms.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "tessaly/content/annotation.h"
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
  // Allocated once and never freed, so the returned reference stays valid for the life of the
  // program, even while other statics are being destroyed.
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
  // Checked by child_named, so a required name is satisfied by a child with any prefix.
  static const auto* required = new std::map<std::string_view, Names>{
      {"Page/Content", {"Layer"}},
      {"PathObject", {"AbbreviatedData"}},
  };
  return *required;
}

// Attributes shared by the three graphic-unit entries below; the trailing blank lets each entry
// append its own names directly.
constexpr std::string_view kGraphicUnit =
    "ID Boundary Name Visible CTM DrawParam LineWidth Cap Join MiterLimit DashOffset DashPattern Alpha ";

// The attributes the schema gives the elements edits write, keyed like the
// orders, as one text of names each followed by a blank.
const std::map<std::string_view, std::string>& attribute_sets() {
  // part_faults looks up "name " (the name plus a blank) in the text, so "Cap" matches "Cap " but
  // not "CapX ".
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

// Drops everything up to the first colon, so "ofd:Page" gives "Page" and "Page" stays "Page".
std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Gives "ofd" for "ofd:Page" and an empty view for an unprefixed name, so unprefixed names compare
// equal to an unprefixed root.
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
  // A part's root has the document node as its parent, so it is looked up only as "/name" and
  // never by the plain name.
  if (parent.type() != pugi::node_element) {
    const auto found = table.find("/" + std::string(name));
    return found == table.end() ? nullptr : &found->second;
  }
  // A "parent/element" key wins over a plain one: a Text under Area uses "Area/Text", while
  // "TextObject" applies under any parent.
  const auto nested = table.find(std::string(local_name(parent.name())) + "/" + std::string(name));
  if (nested != table.end()) return &nested->second;
  const auto plain = table.find(name);
  return plain == table.end() ? nullptr : &plain->second;
}

// Gives the index of the entry holding `name`, splitting each entry on "|". For
// "CGTransform|TextCode" and "TextCode", "CGTransform" fails first, then "TextCode" matches and
// index 4 is returned, so both names share a rank.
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

// Visits the element descendants of `node` depth-first in document order, each before its own
// children; `node` itself is not visited.
template <class Visit>
void each_element(pugi::xml_node node, const Visit& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    each_element(child, visit);
  }
}

// A parsed XML part and its path in the archive; the document is held through a pointer so moving
// a Part into the map does not move the pugixml document.
struct Part {
  std::string name;
  std::unique_ptr<pugi::xml_document> xml;
};

// What the package names: IDs (with how often they occur) and the IDs of
// each kind of resource, page and template.
struct Catalogue {
  // Each ID value with the number of elements, across all non-signature parts, that carry it; a
  // count above one is reported as a duplicate.
  std::map<std::string, int> ids;
  // Keyed by local element name, so references are resolved by asking whether any element of that
  // name holds the ID.
  std::map<std::string_view, std::set<std::string>> kinds;  // by element name
  // The raw MaxUnitID text of the document part, unset when the part or the element is missing; it
  // is trimmed and parsed where it is used.
  std::optional<std::string> max_unit_id;

  // Must be called for every part before part_faults runs, because duplicate counts and reference
  // targets span all parts of the package.
  void take(const pugi::xml_node root) {
    // Signatures number themselves apart.
    if (is_signature(root)) return;
    const auto see = [&](pugi::xml_node element) {
      const std::string_view name = local_name(element.name());
      if (const pugi::xml_attribute id = element.attribute("ID")) {
        ++ids[id.value()];
        kinds[name].insert(id.value());
      }
    };
    // The root is seen separately because each_element visits only its descendants.
    see(root);
    each_element(root, see);
  }

  static bool is_signature(pugi::xml_node root) {
    const std::string_view name = local_name(root.name());
    return name == "Signatures" || name == "Signature";
  }

  // For example holds("Font", "5") is true only when some Font element in a catalogued part has ID
  // "5".
  bool holds(std::string_view kind, std::string_view id) const {
    const auto found = kinds.find(kind);
    return found != kinds.end() && found->second.contains(std::string(id));
  }
};

// Each token an integer 0–255, one, three or four of them.
bool is_standard_color(std::string_view value) {
  // "255 0 0" and "128" pass; "1 2" fails on its token count, and "256 0 0" fails on its first
  // token.
  const std::vector<std::string_view> tokens = text::split_white_space(value);
  if (tokens.size() != 1 && tokens.size() != 3 && tokens.size() != 4) return false;
  return std::all_of(tokens.begin(), tokens.end(), [](std::string_view token) {
    const auto number = unit_id_number(token);
    return number && *number <= 255;
  });
}

// yyyy-MM-dd, as xs:date has it (without a zone).
bool is_standard_date(std::string_view value) {
  // The length and dash positions are tested first, so the indexed reads below stay within the ten
  // characters.
  if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  // Month and day are checked only against 1–12 and 1–31.
  const int month = (value[5] - '0') * 10 + (value[6] - '0');
  const int day = (value[8] - '0') * 10 + (value[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The kind of element a reference attribute of `element` names, or empty
// when the attribute is no reference.
std::string_view referred_kind(std::string_view element, std::string_view attribute,
                               std::string_view part_root) {
  // The returned kind is the element name the target must have in the catalogue, so the ID is
  // looked up only among elements of that name.
  if (attribute == "Font" && (element == "TextObject" || element == "Text")) return "Font";
  // A ResourceID on a CompositeObject must name a CompositeGraphicUnit; on any other element it
  // must name a MultiMedia.
  if (attribute == "ResourceID") return element == "CompositeObject" ? "CompositeGraphicUnit" : "MultiMedia";
  if (attribute == "DrawParam") return "DrawParam";
  if (attribute == "ColorSpace") return "ColorSpace";
  if (attribute == "TemplateID") return "TemplatePage";
  // PageID counts as a reference only inside an Annotations part or on a Dest, since other
  // elements may use it differently.
  if (attribute == "PageID" && (part_root == "Annotations" || element == "Dest")) return "Page";
  return {};
}

// The faults of one part against the catalogue of its package.
std::vector<std::string> part_faults(const Part& part, const Catalogue& catalogue) {
  std::vector<std::string> faults;
  const auto fault = [&](const std::string& what) { faults.push_back(part.name + ": " + what); };
  const pugi::xml_node root = part.xml->document_element();
  const std::string_view root_name = local_name(root.name());
  const std::string prefix(prefix_of(root.name()));
  // Parsed once per part; left empty when the text is missing or not a number, which turns off the
  // above-MaxUnitID test below.
  const std::optional<std::uint32_t> max_unit_id =
      catalogue.max_unit_id ? unit_id_number(text::trim_white_space(*catalogue.max_unit_id)) : std::nullopt;
  // Reported only for the Document root, so a package without MaxUnitID gets this fault once
  // rather than once per part.
  if (root_name == "Document" && !max_unit_id) fault("no MaxUnitID that is a number");

  const auto check = [&](pugi::xml_node element) {
    const std::string_view name = local_name(element.name());
    const std::string where = std::string(name);
    // Only names starting with an uppercase letter must share the root's prefix; other names are
    // left unchecked.
    if (name.front() >= 'A' && name.front() <= 'Z' && prefix_of(element.name()) != prefix) {
      fault(std::string(element.name()) + " without the prefix \"" + prefix + "\" of its part");
    }
    const std::string* allowed = entry_for(attribute_sets(), element);
    for (const pugi::xml_attribute attribute : element.attributes()) {
      const std::string_view attr = attribute.name();
      const std::string_view value = attribute.value();
      // Elements without an attribute-set entry may carry any attribute.
      if (allowed && allowed->find(std::string(attr) + " ") == std::string::npos) {
        fault(where + " has an attribute the standard does not give it: " + std::string(attr));
      }
      // Signature parts number their own IDs, so their IDs are kept out of both the catalogue and
      // these checks.
      if (attr == "ID" && !Catalogue::is_signature(root)) {
        const auto number = unit_id_number(value);
        if (!number) {
          fault(where + " ID " + std::string(value) + " is no unsigned integer");
        } else if (max_unit_id && *number > *max_unit_id) {
          fault(where + " ID " + std::string(value) + " is above MaxUnitID " + std::to_string(*max_unit_id));
        }
        // The count covers every catalogued part, so a duplicate is reported once for each element
        // that carries the shared ID.
        if (const auto count = catalogue.ids.find(std::string(value));
            count != catalogue.ids.end() && count->second > 1) {
          fault(where + " ID " + std::string(value) + " is held by " + std::to_string(count->second) +
                " elements");
        }
      }
      if (attr == "Value" && name.ends_with("Color") && !is_standard_color(value)) {
        fault(where + " Value \"" + std::string(value) + "\" is not the standard's numbers");
      }
      if (name == "Annot" && attr == "Type" && !is_standard_annotation_type(value)) {
        fault("Annot Type \"" + std::string(value) + "\" is none of the standard's five");
      }
      if (name == "Annot" && attr == "LastModDate" && !is_standard_date(value)) {
        fault("Annot LastModDate \"" + std::string(value) + "\" is no yyyy-MM-dd");
      }
      // A reference fails when no element of the referred kind has that ID; for example TextObject
      // Font="7" fails without a Font with ID "7".
      if (const std::string_view kind = referred_kind(name, attr, root_name);
          !kind.empty() && !catalogue.holds(kind, value)) {
        fault(where + " " + std::string(attr) + " " + std::string(value) + " names no " + std::string(kind));
      }
    }
    // Only the ModDate directly under DocInfo is checked, and its text is trimmed first.
    if (name == "ModDate" && local_name(element.parent().name()) == "DocInfo" &&
        !is_standard_date(text::trim_white_space(element.text().get()))) {
      fault(std::string("ModDate \"") + element.text().get() + "\" is no yyyy-MM-dd");
    }
    if (name == "DefaultCS" && !catalogue.holds("ColorSpace", text::trim_white_space(element.text().get()))) {
      fault("DefaultCS names no ColorSpace");
    }
    if (const Names* required = entry_for(required_children(), element)) {
      for (std::string_view child : *required) {
        if (!child_named(element, child)) fault(where + " holds no " + std::string(child));
      }
    }
    // Each ranked child must rank at least as high as the highest rank seen so far. Children not
    // in the order are skipped, and equal ranks may repeat or alternate. For a TextObject holding
    // FillColor (rank 2) and then Clips (rank 1), this gives "Clips after FillColor".
    if (const Names* order = entry_for(child_orders(), element)) {
      std::size_t last = 0;
      std::string_view last_name;
      for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view child_name = local_name(child.name());
        const auto rank = rank_in(*order, child_name);
        if (!rank) continue;
        // After a fault `last` is kept, so later children are still compared with the highest rank
        // seen.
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
  return faults;
}

// The namespace the root of `part` binds its prefix to; empty for none.
std::string root_namespace(const Part& part) {
  const pugi::xml_node root = part.xml->document_element();
  const std::string prefix(prefix_of(root.name()));
  // An unprefixed root is bound by the default "xmlns" attribute. With no binding, pugixml gives
  // an empty value, which is what the function then returns.
  const std::string binding = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  return root.attribute(binding.c_str()).value();
}

// The Format of each MultiMedia of a resource part, by ID (absent: no
// Format attribute).
std::map<std::string, std::optional<std::string>> formats_of(const Part& part) {
  std::map<std::string, std::optional<std::string>> formats;
  each_element(part.xml->document_element(), [&](pugi::xml_node element) {
    if (local_name(element.name()) != "MultiMedia") return;
    const pugi::xml_attribute format = element.attribute("Format");
    // Keyed by the ID attribute's value; a later MultiMedia with the same ID replaces an earlier
    // one.
    formats[element.attribute("ID").value()] =
        format ? std::optional<std::string>(format.value()) : std::nullopt;
  });
  return formats;
}

// The XML parts of a package that parse, by name, and a fault for each one
// that does not.
struct Package {
  std::map<std::string, Part> parts;
  std::vector<std::string> unparsed;
  Catalogue catalogue;

  // Gives nullopt only when the archive itself does not open; a part that fails to parse is
  // recorded in `unparsed` instead.
  static std::optional<Package> open(std::span<const std::uint8_t> bytes) {
    auto archive = PackageArchive::open(bytes);
    if (!archive) return std::nullopt;
    Package package;
    for (const auto& [name, entry] : archive->entries()) {
      if (!is_xml_part(name)) continue;
      auto part_bytes = std::as_const(*archive).get_bytes(name);
      // Entries whose bytes cannot be had are skipped without a fault.
      if (!part_bytes || !*part_bytes) continue;
      Part part{name, std::make_unique<pugi::xml_document>()};
      if (!part.xml->load_buffer((*part_bytes)->data(), (*part_bytes)->size())) {
        package.unparsed.push_back(name);
        continue;
      }
      package.parts.emplace(name, std::move(part));
    }
    // The catalogue is built only after every part has parsed, because IDs and reference targets
    // span parts.
    for (const auto& [name, part] : package.parts) package.catalogue.take(part.xml->document_element());
    // child_named on a missing node gives a null node, so a document without CommonData or
    // MaxUnitID leaves max_unit_id unset.
    if (const Part* document = package.document()) {
      if (pugi::xml_node max = child_named(child_named(document->xml->document_element(), "CommonData"), "MaxUnitID")) {
        package.catalogue.max_unit_id = max.text().get();
      }
    }
    return package;
  }

  const Part* part(const std::string& name) const {
    const auto found = parts.find(name);
    return found == parts.end() ? nullptr : &found->second;
  }

  // The Document.xml of the package's first document.
  const Part* document() const {
    // The document part is reached only through the DocRoot path in OFD.xml, so a package without
    // a parsed OFD.xml has no document.
    const Part* ofd = part("OFD.xml");
    if (!ofd) return nullptr;
    const pugi::xml_node root_path = child_named(child_named(ofd->xml->document_element(), "DocBody"), "DocRoot");
    // The trimmed DocRoot text is normalized before the lookup so it matches the archive's part
    // names.
    return part(normalize_path(text::trim_white_space(root_path.text().get())));
  }
};

// The faults of `now` that `before` (the same part's, in the source) does
// not have, each as often as it has them more.
void add_new(std::vector<std::string> now, std::vector<std::string> before, std::vector<std::string>& faults) {
  // Each fault in `before` cancels one equal fault in `now`. With now [A, A, B] and before [A],
  // the first A is cancelled and the second A and B are added. Both lists are taken by value, so
  // erasing does not touch the caller's copies.
  for (std::string& fault : now) {
    if (const auto old = std::find(before.begin(), before.end(), fault); old != before.end()) {
      before.erase(old);
    } else {
      faults.push_back(std::move(fault));
    }
  }
}

}  // namespace

// Gives the sorted names of the saved package's XML parts that are new, or whose bytes on either
// side cannot be had, or whose bytes differ. Empty when either archive does not open.
std::vector<std::string> rewritten_parts(std::span<const std::uint8_t> source,
                                         std::span<const std::uint8_t> saved) {
  auto before = PackageArchive::open(source);
  auto after = PackageArchive::open(saved);
  if (!before || !after) return {};
  std::vector<std::string> names;
  for (const auto& [name, entry] : after->entries()) {
    if (!is_xml_part(name)) continue;
    auto now = after->get_bytes(name);
    // A part missing from the source gets an empty result, which the test below counts as
    // rewritten.
    auto was = before->entries().contains(name) ? before->get_bytes(name) : decltype(now)();
    if (!now || !*now || !was || !*was || **now != **was) names.push_back(name);
  }
  // Sorted so that saved_form_faults can use binary_search on the result.
  std::sort(names.begin(), names.end());
  return names;
}

// When the saved package does not open, the result is that single fault; when only the source does
// not open, every saved part is compared with nothing.
std::vector<std::string> saved_form_faults(std::span<const std::uint8_t> source,
                                           std::span<const std::uint8_t> saved) {
  auto after = Package::open(saved);
  if (!after) return {"the saved package does not open"};
  auto before = Package::open(source);
  // An empty source package has no parts and no document, so each rewritten part counts as new and
  // new parts expect the standard namespace.
  if (!before) before.emplace();
  std::vector<std::string> faults;
  for (const std::string& name : after->unparsed) faults.push_back(name + ": does not parse");
  const std::vector<std::string> rewritten = rewritten_parts(source, saved);
  const Part* source_document = before->document();
  const std::string new_part_namespace =
      source_document ? root_namespace(*source_document) : std::string(xml::kNamespace);
  for (const std::string& name : rewritten) {
    const Part* part = after->part(name);
    if (!part) continue;
    const Part* was = before->part(name);
    // Faults the source part already had are dropped, so only faults the save introduced are
    // reported.
    add_new(part_faults(*part, after->catalogue),
            was ? part_faults(*was, before->catalogue) : std::vector<std::string>{}, faults);
    // Written in the namespace it was read in; a new part in that of the
    // source's Document.xml, or the standard's.
    const std::string now = root_namespace(*part);
    const std::string expected = was ? root_namespace(*was) : new_part_namespace;
    // A part that existed before must bind exactly the namespace it was read with. A new part may
    // use either the source document's namespace or the standard's.
    if (now != expected && (was || now != xml::kNamespace)) {
      faults.push_back(name + ": the root binds its prefix to \"" + now + "\", not \"" + expected + "\"");
    }
    if (was) {
      const auto formats = formats_of(*was);
      // Only IDs present in both versions are compared, and a Format that appears or disappears
      // counts as a change; an absent Format prints as "(none)".
      for (const auto& [id, format] : formats_of(*part)) {
        const auto read = formats.find(id);
        if (read != formats.end() && read->second != format) {
          faults.push_back(name + ": MultiMedia " + id + " Format \"" + format.value_or("(none)") + "\", read \"" +
                           read->second.value_or("(none)") + "\"");
        }
      }
    }
  }
  // A Document.xml written anew states a MaxUnitID no ID of the package
  // exceeds.
  const Part* document = after->document();
  // Checked only when the document part was rewritten; the binary search relies on `rewritten`
  // being sorted.
  if (document && std::binary_search(rewritten.begin(), rewritten.end(), document->name)) {
    const std::string max_text = after->catalogue.max_unit_id.value_or("");
    // Text that does not parse gives 0 here, so any positive ID triggers the fault below; an empty
    // text skips the test.
    const std::uint32_t max_unit_id = unit_id_number(text::trim_white_space(max_text)).value_or(0);
    std::uint32_t highest = 0;
    // IDs that are not numbers count as 0. With MaxUnitID 40 and a highest ID of 42, the fault
    // reads "MaxUnitID 40 is below the ID 42".
    for (const auto& [id, count] : after->catalogue.ids) highest = std::max(highest, unit_id_number(id).value_or(0));
    if (!max_text.empty() && max_unit_id < highest) {
      faults.push_back(document->name + ": MaxUnitID " + std::to_string(max_unit_id) + " is below the ID " +
                       std::to_string(highest) + " of the package");
    }
  }
  return faults;
}

}  // namespace tessaly::document
