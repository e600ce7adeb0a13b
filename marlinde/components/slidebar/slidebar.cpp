#include "marlinde/components/slidebar/slidebar.h"

#include <string>
#include <utility>
#include <vector>

#include "marlinde/components/page_commands.h"
#include "marlinde/state/page_queue.h"
#include "marlinde/state/translation.h"
#include "webui/hooks.h"

namespace marlinde::slidebar {

webui::Node render_thumbnail(const state::AppState& app, std::size_t position, const state::PageView& view,
                             std::size_t current_page, lang::TextFunction t) {
  // The whole page, scaled to the thumbnail's width (the stylesheet sizes
  // the SVG inside): its height follows the page's shape.
  const std::shared_ptr<const std::string>& svg = view.shown();
  webui::Node preview =
      svg ? webui::el("div")
                     .attr("class", "thumbnail-preview")
                     .attr("style", "width: 100%; overflow: hidden; border: 1px solid #eee; border-radius: 4px")
                     .inner_html(*svg)
               : webui::el("div")
                     .attr("style", "width: 100%; height: 120px; display: flex; align-items: center; "
                                    "justify-content: center; background: #f9fafb; color: #9ca3af; font-size: 12px")
                     .child(webui::text(view.error ? "\u26A0\uFE0F" : "加载中..."));
  // The stylesheet's colour for `.thumbnail.selected` loses to an inline
  // border, so the current page's inline border carries that colour itself.
  const bool selected = position == current_page;
  return webui::el("div")
      .attr("class", selected ? "thumbnail selected" : "thumbnail")
      .attr("style", std::string("background: white; border: 2px solid ") + (selected ? "#4299e1" : "#e5e7eb") +
                         "; border-radius: 6px; padding: 8px; margin-bottom: 8px; cursor: pointer; "
                         "text-align: center; font-size: 12px; color: #6b7280; position: relative")
      .on("click", [app, position](const webui::Event&) { app.go_to_page(position); })
      // Only the thumbnails that show are worth rendering their pages for.
      .on("inview", [app, position](const webui::Event& event) {
        state::note_thumbnail_shown(app, position, event.in_view);
      })
      .child(std::move(preview))
      .child(webui::el("div")
                 .attr("style", "margin-top: 6px; font-size: 11px; text-align: center")
                 .child(webui::text(t("page") + " " + std::to_string(position + 1))));
}

webui::Node Sidebar(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  const bool shown = webui::use_memo(cx, [app] { return app.panels.read()->show_sidebar; }).get();
  if (!shown) return webui::el("div").attr("class", "sidebar-container hidden");

  std::vector<webui::Node> thumbnails;
  std::size_t page_count = 0;
  {
    const std::size_t current_page = app.current_page.get();
    const auto views = app.pages.read();
    page_count = views->size();
    thumbnails.reserve(views->size());
    for (std::size_t i = 0; i < views->size(); ++i) {
      thumbnails.push_back(render_thumbnail(app, i, (*views)[i], current_page, t));
    }
  }
  auto on_add_page = [app](const webui::Event&) { app.add_page(); };
  auto on_delete_page = [app](const webui::Event&) { delete_current_page_unless_last(app); };
  return webui::el("div")
      .attr("class", "sidebar")
      .attr("style", "width: 200px; background: #f9fafb; border-right: 1px solid #e5e7eb; overflow-y: auto; "
                     "height: 100%")
      .child(webui::el("div").attr("class", "thumbnail-list").attr("style", "padding: 12px").children(
          std::move(thumbnails)))
      .child(webui::el("div")
                 .attr("style", "padding: 12px; border-top: 1px solid #e5e7eb")
                 .child(webui::el("button")
                            .attr("style", "width: 100%; padding: 8px; margin-bottom: 8px; background: #4ade80; "
                                           "color: white; border: none; border-radius: 4px; cursor: pointer")
                            .on("click", on_add_page)
                            .child(webui::text(t("add_page"))))
                 .child(webui::el("button")
                            .attr("style", "width: 100%; padding: 8px; background: #f87171; color: white; "
                                           "border: none; border-radius: 4px; cursor: pointer")
                            .flag("disabled", page_count < 2)
                            .on("click", on_delete_page)
                            .child(webui::text(t("delete_page")))));
}

}  // namespace marlinde::slidebar
