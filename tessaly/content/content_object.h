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
#include "tessaly/content/out_of_line.h"
#include "tessaly/content/path.h"
#include "tessaly/content/text.h"
#include "tessaly/types/boundary.h"
#include "tessaly/types/matrix.h"

namespace tessaly {

struct ContentObject {
  std::variant<TextObject, PathObject, ImageObject, CompositeObject, PageBlock> value;

  // ContentObject::key
  //
  // What tells the object apart from the other objects of its page where
  // its ID cannot: producers leave IDs out and repeat them, and a page's
  // copy of content other pages share is numbered anew once it is edited.
  // Held in memory only and never written: the object is saved with the ID
  // it has, or none. Absent when the ID names the object, as it does for
  // nearly every object, so it is kept out of line.
  OutOfLine<std::string> key{};

  // ContentObject::id()
  //
  // The object's identifier, whatever its kind.
  const std::string& id() const;

  // ContentObject::name()
  //
  // What the selection and the edits of a page call the object: its key,
  // else its ID.
  const std::string& name() const { return key ? *key : id(); }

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

  // Equal when they draw and save the same: the key is no part of that.
  friend bool operator==(const ContentObject& a, const ContentObject& b) { return a.value == b.value; }
};

// The failure of `ContentObject::boundary` for a page block without members.
inline constexpr std::string_view kEmptyPageBlock = "page block holds no objects";

}  // namespace tessaly
