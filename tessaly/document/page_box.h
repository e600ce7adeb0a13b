// File: page_box.h
//
// The box a page is drawn in, found the way real documents need: the page's
// own area, else the document's page area, else A4.
//
//   tessaly::Result<tessaly::Boundary> box =
//       tessaly::document::page_box(page, doc.document_root().common_data);
#pragma once

#include <optional>
#include <string_view>

#include "tessaly/content/document_root.h"
#include "tessaly/content/page.h"
#include "tessaly/error.h"
#include "tessaly/types/boundary.h"

namespace tessaly::document {

// The box of a page that names none, and whose document names none: A4.
inline constexpr Boundary kA4{0, 0, 210, 297};

// page_box()
//
// The first usable box (four finite numbers, positive width and height) of:
// the page's own area (its physical box, else its application box), the
// document's page area (the same two). A4 when none of them is given at all.
// Fails with "Invalid OFD structure: " and the grammar's message, or
// "页面区域不可用: " and the text, of the last box tried when boxes are given
// but none is usable.
Result<Boundary> page_box(const Page& page, const CommonData& common);

// document_box_text()
//
// The text of the document's page box: its page area's physical box, else
// its application box; none when it has neither.
std::optional<std::string_view> document_box_text(const CommonData& common);

}  // namespace tessaly::document
