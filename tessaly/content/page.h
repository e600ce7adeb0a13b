// File: page.h
//
// One page of a document: its box, the templates it draws, its layers of
// content objects and its per-page state.
//
//   tessaly::Page page = tessaly::Page::make("p1", 210, 297);
//   page.add_object(tessaly::ContentObject{tessaly::TextObject::make()});
//   std::string text = page.extract_text();
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/layer.h"
#include "tessaly/content/object_walk.h"
#include "tessaly/content/shared.h"
#include "tessaly/error.h"
#include "tessaly/types/boundary.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// PhysicalBox
//
// A page's area: its physical box and its application box, each the text of
// four numbers (x, y, width, height in millimetres), kept as read. Producers
// leave the physical box out now and then.
struct PhysicalBox {
  std::optional<std::string> boundary;         // the physical box
  std::optional<std::string> application_box;
  xml::Extras extras;  // the page's other boxes, kept as read

  // PhysicalBox::box_text()
  //
  // The text of the box the page is drawn in: the physical box, else the
  // application box; none when the area has neither.
  std::optional<std::string_view> box_text() const;

  // PhysicalBox::parse_boundary()
  //
  // `box_text` read as a `Boundary`, or the boundary grammar's message
  // when it is not four numbers (or there is none).
  std::expected<Boundary, std::string> parse_boundary() const;

  friend bool operator==(const PhysicalBox&, const PhysicalBox&) = default;
};

// RenderState
//
// How far the rendering of a page got.
struct RenderState {
  enum class Kind : std::uint8_t {
    NotRendered,
    Rendering,
    Rendered,
    Failed,  // `failure` says why
  };
  Kind kind = Kind::NotRendered;
  std::string failure;

  static RenderState failed(std::string why) { return {Kind::Failed, std::move(why)}; }

  friend bool operator==(const RenderState&, const RenderState&) = default;
};

// PageState
//
// Per-page state. Adding or removing an object marks the page modified and
// moves its cache version on; package access sets `page_index`.
struct PageState {
  bool loaded = false;
  bool modified = false;
  bool visible = true;
  std::uint32_t cache_version = 1;
  RenderState render_state;
  std::optional<std::uint32_t> page_index;  // position in the document
  std::string page_id;                      // the page's id when it was made
  friend bool operator==(const PageState&, const PageState&) = default;
};

// TemplateType: where a template's content goes.
enum class TemplateType : std::uint8_t {
  Background,
  Foreground,
  Header,
  Footer,
  Watermark,
  Custom,
};

// Template
//
// The loaded content of a template page a page draws; package access fills
// it, the page content part never holds it.
struct Template {
  std::string id;
  TemplateType template_type = TemplateType::Background;
  std::optional<Boundary> boundary;
  // Shared by every page that draws the template.
  CopyOnWrite<PageContent> content;
  friend bool operator==(const Template&, const Template&) = default;
};

// TemplateRef
//
// A page's reference to one template page of the document (`TemplatePage`
// of the document root), drawn below or above the page's own content.
struct TemplateRef {
  std::string template_id;
  std::optional<std::string> z_order;  // "Background" (the default), "Body", "Foreground"
  xml::Extras extras;
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// Named resources of a page, shared by every copy of the page.
using PageResources = Shared<std::map<std::string, std::vector<std::uint8_t>>>;

// Page
//
// A page as its content part holds it (`id`, `templates`, `attributes`,
// `path` and `base_loc` are not in that part: package access and the
// library set them). An absent `area` means the document's page area
// applies. Pages read from one content part share its content until one of
// them is changed.
struct Page {
  std::string id;
  std::optional<PhysicalBox> area;
  std::vector<Template> templates;
  std::vector<TemplateRef> template_refs;
  CopyOnWrite<PageContent> content;
  std::map<std::string, std::string> attributes;
  PageState state;
  PageResources resources =
      std::make_shared<const std::map<std::string, std::vector<std::uint8_t>>>();
  std::string path;
  std::string base_loc;
  xml::Extras extras;

  // Page::make()
  //
  // An empty page of `width` by `height` millimetres at 0, 0: content
  // without layers, the state of a new page with `page_id` = `id`.
  static Page make(std::string id, double width, double height);

  // Page::add_object()
  //
  // Appends `object` to the first layer, creating the content and a body
  // layer "default" when there is none. Marks the page modified and moves
  // its cache version on. Never fails.
  Result<void> add_object(ContentObject object);

  // Page::remove_object()
  //
  // Removes the first object named `object_id` in drawing order (as
  // `find_object` finds it) and marks the page modified. Fails with
  // `InvalidStructure` ("Object '<id>' not found") and changes nothing
  // when the page holds none.
  Result<void> remove_object(std::string_view object_id);

  // Page::find_object()
  //
  // The first object named `object_id` (`ContentObject::name`: its key,
  // else its ID) in drawing order, layer by layer, the members of page
  // blocks where their block stands (a block itself is no object: it has
  // no box or transform of its own); the members of composites are not
  // searched. Null when there is none. On a page read from a package
  // (`key_objects`) a name is that of one object. The changing form gives
  // the page its own content first when it shares it.
  const ContentObject* find_object(std::string_view object_id) const;
  ContentObject* find_object(std::string_view object_id);

  // Page::find_place()
  //
  // Where the object `find_object` finds stands; nothing when there is none.
  std::optional<ObjectPlace> find_place(std::string_view object_id) const;

  // Page::remove_object_at() / Page::insert_object_at()
  //
  // Takes the object at `place` out, or puts `object` at `place` (see
  // object_walk.h), and marks the page modified. Nothing, or false, and no
  // change, when the place does not exist.
  std::optional<ContentObject> remove_object_at(const ObjectPlace& place);
  bool insert_object_at(const ObjectPlace& place, ContentObject object);

  // Page::objects()
  //
  // Every object `find_object` searches, in drawing order.
  std::vector<const ContentObject*> objects() const;

  // Page::extract_text()
  //
  // The page's text: one piece per text object of each visible layer (the
  // texts of its runs joined), one per text object directly inside a
  // composite, and the pieces of a page block's members as if they stood in
  // the layer; the pieces joined by single spaces.
  std::string extract_text() const;

  friend bool operator==(const Page&, const Page&) = default;
};

}  // namespace tessaly
