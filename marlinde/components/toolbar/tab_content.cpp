#include "marlinde/components/toolbar/tab_content.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "marlinde/components/page_commands.h"
#include "marlinde/components/toolbar/toolbar_button.h"
#include "webui/component.h"

namespace marlinde::toolbar {

namespace {

using state::AppState;

constexpr const char* kContentStyle =
    "display: flex; align-items: center; justify-content: center; gap: 8px; min-height: 48px; "
    "padding: 8px 16px; flex-wrap: wrap;";
constexpr const char* kGroupStyle =
    "display: flex; align-items: center; gap: 4px; padding: 4px 8px; border: 1px solid #ddd; "
    "border-radius: 4px; background: #f9f9f9;";

webui::Node content(std::vector<webui::Node> groups) {
  return webui::el("div").attr("class", "toolbar-tab-content").attr("style", kContentStyle).children(std::move(groups));
}

webui::Node group(std::vector<webui::Node> items) {
  return webui::el("div").attr("class", "toolbar-group").attr("style", kGroupStyle).children(std::move(items));
}

// A click handler that runs `action` with the app state and drops the event.
template <class F>
ClickHandler on_click(const AppState& app, F action) {
  return ClickHandler::make([app, action](const webui::Event&) { action(app); });
}

webui::Node button(ToolbarButtonProps props) { return webui::component(ToolbarButton, std::move(props)); }

// A tool button: marked active while its code is the current tool.
webui::Node tool_button(const TabValues& v, const char* icon, lang::Key label, lang::Key tooltip,
                        std::uint8_t code) {
  return button({.icon = icon,
                 .label = v.t(label),
                 .tooltip = v.t(tooltip),
                 .onclick = on_click(v.app, [code](const AppState& app) { app.set_tool(code); }),
                 .active = v.tool == code});
}

// A button of the review tab that is marked by a tool code no button writes
// and does nothing.
webui::Node inert_tool_button(const TabValues& v, const char* icon, lang::Key label, lang::Key tooltip,
                              std::uint8_t code) {
  return button({.icon = icon, .label = v.t(label), .tooltip = v.t(tooltip), .onclick = ClickHandler::make({}),
                 .active = v.tool == code});
}

webui::Node layout_button(const TabValues& v, const char* icon, lang::Key label, lang::Key tooltip,
                          std::uint8_t mode) {
  return button({.icon = icon,
                 .label = v.t(label),
                 .tooltip = v.t(tooltip),
                 .onclick = on_click(v.app, [mode](const AppState& app) { app.set_view_mode(mode); }),
                 .active = v.view_mode == mode});
}

std::string position_text(std::size_t current_page, std::size_t page_count) {
  return std::to_string(current_page + 1) + " / " + std::to_string(page_count);
}

// The zoom to the nearest whole number, then "%".
std::string rounded_percent(double zoom) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f%%", zoom);
  return buffer;
}

}  // namespace

webui::Node page_navigation_group(const TabValues& v) {
  auto on_prev_page_click = on_click(v.app, [](const AppState& app) {
    const std::size_t current = app.current_page.get();
    if (current > 0) app.go_to_page(current - 1);
  });
  auto on_next_page_click = on_click(v.app, [](const AppState& app) {
    const std::size_t current = app.current_page.get();
    if (current + 1 < app.page_count.get()) app.go_to_page(current + 1);
  });
  auto on_add_page_click = on_click(v.app, [](const AppState& app) { app.add_page(); });
  auto on_delete_page_click = on_click(v.app, delete_current_page_unless_last);
  return content({group({
      button({.icon = "\u25C0",
              .label = "",
              .tooltip = v.t("prev_page_tooltip"),
              .onclick = std::move(on_prev_page_click),
              .disabled = v.current_page == 0}),
      webui::el("div")
          .attr("style", "min-width: 100px; text-align: center; padding: 0 8px;")
          .child(webui::text(position_text(v.current_page, v.page_count))),
      button({.icon = "\u25B6",
              .label = "",
              .tooltip = v.t("next_page_tooltip"),
              .onclick = std::move(on_next_page_click),
              .disabled = v.current_page + 1 >= v.page_count}),
      button({.icon = "\U0001F4C4",
              .label = v.t("add_page"),
              .tooltip = v.t("add_page_tooltip"),
              .onclick = std::move(on_add_page_click)}),
      button({.icon = "\U0001F5D1\uFE0F",
              .label = v.t("delete_page"),
              .tooltip = v.t("delete_page_tooltip"),
              .onclick = std::move(on_delete_page_click),
              .disabled = v.page_count < 2}),
  })});
}

webui::Node insert_tab(const TabValues& v) {
  return content({
      group({}),
      group({tool_button(v, "\u270F\uFE0F", "text", "text_tool_tooltip", state::kToolText)}),
      group({
          tool_button(v, "\u270D\uFE0F", "freehand", "freehand_tool_tooltip", state::kToolFreehand),
          tool_button(v, "\U0001F7E1", "highlight", "highlight_tool_tooltip", state::kToolHighlight),
      }),
  });
}

webui::Node review_tab(const TabValues& v) {
  // Codes that only these marks use: underline, strikeout, watermark.
  constexpr std::uint8_t kUnderlineCode = 4;
  constexpr std::uint8_t kStrikeoutCode = 5;
  constexpr std::uint8_t kWatermarkCode = 7;
  return content({
      group({
          tool_button(v, "\U0001F50D", "select", "select_tool_tooltip", state::kToolSelect),
          button({.icon = "\U0001F4AC",
                  .label = v.t("comment"),
                  .tooltip = v.t("comment_tooltip"),
                  .onclick = on_click(v.app, [](const AppState& app) { app.toggle_annotation_panel(); })}),
          tool_button(v, "\U0001F4CE", "stamp", "stamp_tool_tooltip", state::kToolStamp),
      }),
      group({
          inert_tool_button(v, "\U0001F7E1", "highlight", "highlight_tool_tooltip", state::kToolHighlight),
          inert_tool_button(v, "\U0001F4CF", "underline", "underline_tooltip", kUnderlineCode),
          inert_tool_button(v, "\u274C", "strikeout", "strikeout_tooltip", kStrikeoutCode),
          inert_tool_button(v, "\U0001F4A7", "watermark", "watermark_tooltip", kWatermarkCode),
      }),
  });
}

webui::Node view_tab(const TabValues& v) {
  const AppState app = v.app;
  return content({
      group({
          button({.icon = "\u2212",
                  .label = "",
                  .tooltip = v.t("zoom_out_tooltip"),
                  .onclick = on_click(app, [](const AppState& a) { a.zoom_out(); })}),
          webui::el("button")
              .attr("style", "background: none; border: none; padding: 6px 8px; cursor: pointer; min-width: 50px;")
              .on("click", [app](const webui::Event&) { app.reset_zoom(); })
              .child(webui::text(rounded_percent(v.zoom))),
          button({.icon = "+",
                  .label = "",
                  .tooltip = v.t("zoom_in_tooltip"),
                  .onclick = on_click(app, [](const AppState& a) { a.zoom_in(); })}),
      }),
      group({
          button({.icon = "\U0001F4D1",
                  .label = v.t("toggle_sidebar"),
                  .tooltip = v.t("toggle_sidebar_tooltip"),
                  .onclick = on_click(app, [](const AppState& a) { a.toggle_sidebar(); })}),
          button({.icon = "\U0001F5BC\uFE0F",
                  .label = v.t("fullscreen"),
                  .tooltip = v.t("fullscreen_tooltip"),
                  .onclick = ClickHandler::make(
                      [](const webui::Event&) { std::cout << "Fullscreen action triggered" << std::endl; })}),
      }),
      group({
          layout_button(v, "\U0001F4C4", "single_page", "single_page_tooltip", state::kViewSinglePage),
          layout_button(v, "\U0001F4CB", "double_page", "double_page_tooltip", state::kViewDoublePage),
          layout_button(v, "\U0001F5BC\uFE0F", "thumbnails", "thumbnails_tooltip", state::kViewThumbnails),
      }),
  });
}

webui::Node tools_tab(const TabValues& v) {
  const AppState app = v.app;
  return content({group({
      button({.icon = v.theme == state::kThemeDark ? "\u2600\uFE0F" : "\U0001F319",
              .label = v.t("toggle_theme"),
              .tooltip = v.t("toggle_theme_tooltip"),
              .onclick = on_click(app, [](const AppState& a) { a.toggle_theme(); })}),
      button({.icon = "\U0001F4E4",
              .label = v.t("export_pdf"),
              .tooltip = v.t("export_pdf_tooltip"),
              .onclick = ClickHandler::make(
                  [](const webui::Event&) { std::cout << "Export action triggered" << std::endl; })}),
      button({.icon = "\U0001F310",
              .label = v.t("lang_switch"),
              .tooltip = v.t("lang_switch_tooltip"),
              .onclick = on_click(app,
                                  [](const AppState& a) {
                                    auto language = a.language.write();
                                    *language = *language == "zh" ? "en" : "zh";
                                  })}),
  })});
}

webui::Node tab_content(std::string_view active_tab, const TabValues& values) {
  if (active_tab == "view") return view_tab(values);
  if (active_tab == "tools") return tools_tab(values);
  if (active_tab == "insert") return insert_tab(values);
  if (active_tab == "review") return review_tab(values);
  return page_navigation_group(values);
}

}  // namespace marlinde::toolbar
