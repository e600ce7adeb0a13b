// File: content_object.h
//
// One content object of a layer: a text, path, image, composite or page
// block, with the operations all kinds share.
//
//   tessaly::ContentObject object{tessaly::PathObject::make()};
//   object.set_boundary(tessaly::Boundary{0, 0, 100, 50.5});
//   object.boundary();  // 0 0 100 50.5
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tessaly/content/composite.h"
#include "tessaly/content/image.h"
#include "tessaly/content/path.h"
#include "tessaly/content/text.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/matrix.h"

namespace tessaly {

struct ContentObject {
  std::variant<TextObject, PathObject, ImageObject, CompositeObject, PageBlock> value;

  // ContentObject::id()
  //
  // The object's identifier, whatever its kind.
  const std::string& id() const;

  // ContentObject::boundary()
  //
  // The object's box. For a page block, which has no box of its own, the
  // smallest box holding its members' boxes; an empty block fails with
  // `kEmptyPageBlock`. A text that is not four numbers fails with the
  // boundary grammar's message.
  std::expected<Boundary, std::string> boundary() const;

  // ContentObject::set_boundary()
  //
  // Replaces the object's boundary text by the four numbers of `box`. A
  // page block is left unchanged.
  void set_boundary(const Boundary& box);

  // ContentObject::set_ctm()
  //
  // Replaces the object's transform (absent clears it). A separately held
  // transform text (`ctm_str`) is not touched; a page block is left
  // unchanged.
  void set_ctm(std::optional<Matrix> ctm);

  friend bool operator==(const ContentObject&, const ContentObject&) = default;
};

// The failure of `ContentObject::boundary` for a page block without members.
inline constexpr std::string_view kEmptyPageBlock = "page block holds no objects";

}  // namespace tessaly
