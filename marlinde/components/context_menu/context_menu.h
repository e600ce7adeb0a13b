// File: context_menu/context_menu.h
//
// The floating menu a right click on a selected item opens: five colour
// swatches, then five kinds of annotation to add over that item (a text
// note with typed content, a highlight, an underline, a strikeout, a
// watermark), in the user's language.
//
//   viewer_root.child(webui::component(context_menu::ContextMenu,
//                                      {.x = 120, .y = 80, .boundary = "10 20 30 5", .on_close = close}));
//
// The menu changes the document only through `AppState::add_annotation`,
// and only while the state says it is open (`AppState::context_menu`), and
// closes (through `on_close`) after a kind has been chosen; the state also
// closes it at every step of the document, load, page turn and Escape. It
// is drawn with `position: fixed` at the click's place in the window, moved
// back to lie wholly inside it near the right and bottom edges, so it must
// not sit inside a zoomed box (which would scale its place), and presses
// inside it reach no page handler.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "marlinde/lang/lang.h"
#include "marlinde/state/app_state.h"
#include "tessaly/content/annotation.h"
#include "webui/callback.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::context_menu {

// ContextMenuProps
//
// Where the menu's top left corner goes (CSS pixels of the window), the box
// (boundary text, millimetres) the added annotation covers, and what closes
// the menu.
struct ContextMenuProps {
  double x = 0;
  double y = 0;
  std::string boundary{};
  webui::Callback<> on_close{};

  bool operator==(const ContextMenuProps&) const = default;
};

// One swatch: the colour code and its name (the swatch's tooltip).
struct AnnotationColor {
  std::string_view code;
  lang::Key name;
};

// The swatches, in order; the first is chosen when the menu opens.
inline constexpr std::array<AnnotationColor, 5> ANNOTATION_COLORS{{
    {"#FFFF00", "color_yellow"},
    {"#FF0000", "color_red"},
    {"#00FF00", "color_green"},
    {"#0000FF", "color_blue"},
    {"#FF00FF", "color_purple"},
}};

// annotation_props()
//
// The property map of an annotation added from the menu: "remark" when
// there is one, "color" when there is one, "creator" `creator`, and
// "boundary" the item's box (the annotation covers the item).
state::AnnotationProps annotation_props(const std::optional<std::string>& remark,
                                        const std::optional<std::string>& color, const std::string& boundary,
                                        const std::string& creator);

// add_annotation()
//
// Adds an annotation of `kind` from `annotation_props`, by t("current_user")
// in the language of the moment, to the current page (a refusal, "No
// editor available" included, is dropped) unless the menu was closed
// meanwhile, then closes the menu through `on_close`.
void add_annotation(const state::AppState& app, tessaly::AnnotationType kind, const std::optional<std::string>& remark,
                    const std::optional<std::string>& color, const ContextMenuProps& props);

// menu_style()
//
// The menu root's style: fixed at (`x`, `y`), CSS pixels of the window,
// and moved back by what would reach past the window's right or bottom
// edge, never past its left or top edge.
std::string menu_style(double x, double y);

// ContextMenu()
//
// The component: the header t("choose_color"), the swatch row (each named
// by its tooltip), the five items ("📝" t("text_annotation") shows the note
// form; "🟡" t("highlight"), "📏" t("underline"), "❌" t("strikeout"), "💧"
// t("watermark") add their kind in the chosen colour), and, while shown,
// the note form (a text field, t("cancel"), t("add"): a non-empty note adds
// a `Text` annotation with it as remark; an empty one only hides the form).
webui::Node ContextMenu(webui::Scope& cx, const ContextMenuProps& props);

}  // namespace marlinde::context_menu
