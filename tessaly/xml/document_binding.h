// File: document_binding.h
//
// The field tables of Document.xml. Producers write the bookmarks in one
// `Bookmarks` container, the attachments and custom tags as the paths of
// their own parts, template pages among the common data, and the resource
// files any number of times (none included); the older one-element-per-item
// forms read as well. Writing uses the container form and the paths. The
// page area, and its physical box, may be missing.
//
//   tessaly::Result<tessaly::DocumentRoot> root =
//       tessaly::xml::from_xml<tessaly::DocumentRoot>(text);
//   tessaly::Result<std::string> xml = tessaly::xml::to_xml(*root);
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>

#include "tessaly/content/document_root.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/codecs.h"
#include "tessaly/xml/document.h"

namespace tessaly::xml {

// A list whose items may stand apart among the other children.
inline constexpr FieldOptions kScatteredList{.presence = Presence::Defaulted, .merge = true};
// Text that is the path of another part: an element of the same name in
// another form is left to the next field or kept as an extra.
inline constexpr FieldOptions kPartPath{.presence = Presence::Optional, .shape = Shape::TextOnly};

template <>
struct Binding<PageArea> {
  static constexpr std::string_view name = "PageArea";
  static constexpr auto fields = std::tuple{
      field<&PageArea::physical_box>("PhysicalBox", kOptional),
      field<&PageArea::application_box>("ApplicationBox", kOptional),
      field<&PageArea::content_box>("ContentBox", kOptional),
  };
  static constexpr auto extras = &PageArea::extras;
};

template <>
struct Binding<TemplatePage> {
  static constexpr std::string_view name = "TemplatePage";
  static constexpr auto fields = std::tuple{
      field<&TemplatePage::id>("@ID"),
      field<&TemplatePage::base_loc>("@BaseLoc"),
      field<&TemplatePage::z_order>("@ZOrder", kOptional),
  };
  static constexpr auto extras = &TemplatePage::extras;
};

template <>
struct Binding<CommonData> {
  static constexpr std::string_view name = "CommonData";
  static constexpr auto fields = std::tuple{
      field<&CommonData::default_cs>("DefaultCS", kOptional),
      field<&CommonData::page_area>("PageArea", kOptional),
      field<&CommonData::public_res>("PublicRes", kScatteredList),
      field<&CommonData::document_res>("DocumentRes", kScatteredList),
      field<&CommonData::max_unit_id>("MaxUnitID", kLenient),
      field<&CommonData::template_pages>("TemplatePage", kScatteredList),
  };
  static constexpr auto extras = &CommonData::extras;
  static constexpr std::array<std::string_view, 6> child_order{
      "MaxUnitID", "PageArea", "PublicRes", "DocumentRes", "TemplatePage", "DefaultCS"};
};

template <>
struct Binding<PageRef> {
  static constexpr std::string_view name = "PageRef";
  static constexpr auto fields = std::tuple{
      field<&PageRef::id>("@ID"),
      field<&PageRef::base_loc>("@BaseLoc"),
      field<&PageRef::page_id>("@PageID", kOptional),
  };
  static constexpr auto extras = &PageRef::extras;
};

template <>
struct Binding<PageRefs> {
  static constexpr std::string_view name = "PageRefs";
  static constexpr auto fields = std::tuple{field<&PageRefs::pages>("Page", kDefaulted)};
  static constexpr auto extras = &PageRefs::extras;
};

template <>
struct Binding<Attachment> {
  static constexpr std::string_view name = "Attachment";
  static constexpr auto fields = std::tuple{
      field<&Attachment::id>("@ID"),
      field<&Attachment::name>("Name", kOptional),
      field<&Attachment::format>("Format", kOptional),
      field<&Attachment::size>("Size", kOptional),
      field<&Attachment::creation_date>("CreationDate", kOptional),
      field<&Attachment::mod_date>("ModDate", kOptional),
      field<&Attachment::file_loc>("FileLoc", kOptional),
      field<&Attachment::check_sum>("CheckSum", kOptional),
  };
  static constexpr auto extras = &Attachment::extras;
};

template <>
struct Binding<BookmarkDest> {
  static constexpr std::string_view name = "BookmarkDest";
  static constexpr auto fields = std::tuple{
      field<&BookmarkDest::page_id>("@PageID"),
      field<&BookmarkDest::left>("@Left", kOptional),
      field<&BookmarkDest::top>("@Top", kOptional),
      field<&BookmarkDest::zoom>("@Zoom", kOptional),
  };
  static constexpr auto extras = &BookmarkDest::extras;
};

template <>
struct Binding<Bookmark> {
  static constexpr std::string_view name = "Bookmark";
  static constexpr auto fields = std::tuple{
      field<&Bookmark::name>("@Name"),
      field<&Bookmark::dest>("Dest"),
      field<&Bookmark::children>("Bookmark", kOptional),
  };
  static constexpr auto extras = &Bookmark::extras;
  // Fails when the bookmark and its children nest deeper than
  // `limits::kMaxBookmarkDepth`.
  static std::expected<void, std::string> finish(Bookmark& bookmark);
};

template <>
struct Binding<DocumentRoot> {
  static constexpr std::string_view name = "DocumentRoot";
  static constexpr std::string_view root = "Document";
  static constexpr auto fields = std::tuple{
      field<&DocumentRoot::common_data>("CommonData"),
      field<&DocumentRoot::page_refs>("Pages"),
      field<&DocumentRoot::attachments_path>("Attachments", kPartPath),
      field<&DocumentRoot::attachments>("Attachments", kOptional),
      field<&DocumentRoot::bookmarks>(
          "Bookmarks", {.presence = Presence::Optional, .container_item = "Bookmark"}),
      field<&DocumentRoot::annotations_path>("Annotations", kOptional),
      field<&DocumentRoot::custom_tags_path>("CustomTags", kPartPath),
  };
  static constexpr auto extras = &DocumentRoot::extras;
  static constexpr std::array<std::string_view, 11> child_order{
      "CommonData", "Pages",     "Outlines",   "Permissions", "Actions",   "VPreferences",
      "Bookmarks",  "Annotations", "CustomTags", "Attachments", "Extensions"};
};

}  // namespace tessaly::xml
