// File: document_root.h
//
// The document root, Document.xml: the document's common data (default page
// boxes, resource files, template pages), its page list, bookmarks and the
// paths of the annotation index, the attachment list and the custom tags.
//
//   tessaly::Result<tessaly::DocumentRoot> root =
//       tessaly::xml::from_xml<tessaly::DocumentRoot>(text);
//   for (const tessaly::PageRef& ref : root->page_refs.pages) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/page_manager.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// PageArea
//
// The document's default page boxes, each the text of four numbers (x, y,
// width, height in millimetres); a page without an area of its own uses them.
struct PageArea {
  std::optional<std::string> physical_box;
  std::optional<std::string> application_box;
  std::optional<std::string> content_box;
  xml::Extras extras;
  friend bool operator==(const PageArea&, const PageArea&) = default;
};

// TemplatePage
//
// A template page of the document; pages name it by `id` to draw its content
// behind or before their own. Package access reads its content part.
struct TemplatePage {
  std::string id;
  std::string base_loc;                // path of its content part
  std::optional<std::string> z_order;  // "Background", "Body" or "Foreground"
  xml::Extras extras;
  friend bool operator==(const TemplatePage&, const TemplatePage&) = default;
};

// CommonData
//
// `public_res` and `document_res` are the paths of the resource files, in
// document order; a document may have none or several of each.
struct CommonData {
  std::optional<std::string> default_cs;
  // Absent in documents whose pages each carry their own area.
  std::optional<PageArea> page_area;
  std::vector<std::string> public_res;
  std::vector<std::string> document_res;
  std::uint32_t max_unit_id = 0;
  std::vector<TemplatePage> template_pages;
  xml::Extras extras;
  friend bool operator==(const CommonData&, const CommonData&) = default;
};

// PageRef
//
// One page of the document's page list: its id and the path of its content
// part, relative to the folder of Document.xml.
struct PageRef {
  std::string id;
  std::string base_loc;
  std::optional<std::string> page_id;
  xml::Extras extras;
  friend bool operator==(const PageRef&, const PageRef&) = default;
};

// PageRefs
//
// The page list. `pages_mgr` holds the loaded pages, in the order of the
// list; package access fills it, the XML never holds it.
struct PageRefs {
  std::vector<PageRef> pages;
  PageManager pages_mgr;
  xml::Extras extras;
  friend bool operator==(const PageRefs&, const PageRefs&) = default;
};

// Attachment
//
// One attachment written in Document.xml itself (an older form; producers
// give the path of an attachment list part instead, `attachments_path`).
struct Attachment {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> format;
  std::optional<std::uint64_t> size;
  std::optional<std::string> creation_date;
  std::optional<std::string> mod_date;
  std::optional<std::string> file_loc;
  std::optional<std::string> check_sum;
  xml::Extras extras;
  friend bool operator==(const Attachment&, const Attachment&) = default;
};

// BookmarkDest
//
// Where a bookmark leads.
struct BookmarkDest {
  std::string page_id;
  std::optional<double> left;
  std::optional<double> top;
  std::optional<double> zoom;
  xml::Extras extras;
  friend bool operator==(const BookmarkDest&, const BookmarkDest&) = default;
};

// Bookmark
//
// A named bookmark, possibly holding bookmarks of its own. Reading refuses
// nesting deeper than `limits::kMaxBookmarkDepth`.
struct Bookmark {
  std::string name;
  BookmarkDest dest;
  std::optional<std::vector<Bookmark>> children;
  xml::Extras extras;
  friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// DocumentRoot
//
// The record of Document.xml.
struct DocumentRoot {
  CommonData common_data;
  PageRefs page_refs;
  // The path of the attachment list part, as producers write it.
  std::optional<std::string> attachments_path;
  std::optional<std::vector<Attachment>> attachments;
  std::optional<std::vector<Bookmark>> bookmarks;
  // The path of the annotation index, relative to the folder of Document.xml.
  std::optional<std::string> annotations_path;
  // The path of the custom tag list part.
  std::optional<std::string> custom_tags_path;
  xml::Extras extras;
  friend bool operator==(const DocumentRoot&, const DocumentRoot&) = default;
};

}  // namespace tessaly
