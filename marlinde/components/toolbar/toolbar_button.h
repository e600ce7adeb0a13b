// File: toolbar/toolbar_button.h
//
// The two buttons the toolbar is made of: `ToolbarButton`, an icon and a
// label with a tooltip, an enabled state and an active mark, drawn in the
// colours of the theme; and `TabButton`, the header of one toolbar tab.
//
//   el("div").child(webui::component(ToolbarButton, ToolbarButtonProps{
//       .icon = "💾", .label = "", .tooltip = t("save_tooltip"), .onclick = save}));
//   el("div").child(webui::component(TabButton, TabButtonProps{
//       .children = webui::text(t("home")), .active = tab == "home", .onclick = pick_home}));
#pragma once

#include <optional>
#include <string>

#include "webui/callback.h"
#include "webui/events.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::toolbar {

// A click handler handed down in props (compared by identity).
using ClickHandler = webui::Callback<const webui::Event&>;

struct ToolbarButtonProps {
  std::string icon{};                    // an emoji or one symbol
  std::string label{};                   // the visible word; may be empty
  std::optional<std::string> tooltip{};  // absent: an empty title
  ClickHandler onclick{};                // called on a click of the enabled button
  std::optional<bool> disabled{};        // absent: false
  std::optional<bool> active{};          // absent: false

  bool operator==(const ToolbarButtonProps&) const = default;
};

// ToolbarButton()
//
// A div titled with the tooltip holding a button of class "toolbar-button"
// (disabled, and at opacity 0.5, when `disabled`), its icon and its label.
// Reads the ui signal for the theme: 1 gives the dark colours, any other
// value the light ones.
webui::Node ToolbarButton(webui::Scope& cx, const ToolbarButtonProps& props);

struct TabButtonProps {
  webui::Node children{};  // the header's content
  bool active = false;
  ClickHandler onclick{};

  bool operator==(const TabButtonProps&) const = default;
};

// TabButton()
//
// A button of class "toolbar-tab-button": blue with a blue underline when
// active, dark grey with a transparent underline of the same width when not.
// Does not read the theme.
webui::Node TabButton(webui::Scope& cx, const TabButtonProps& props);

}  // namespace marlinde::toolbar
