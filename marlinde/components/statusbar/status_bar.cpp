#include "marlinde/components/statusbar/status_bar.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "marlinde/state/app_state.h"
#include "marlinde/state/translation.h"
#include "webui/hooks.h"

namespace marlinde::statusbar {

namespace {

constexpr const char* kButtonStyle =
    "padding: 6px 12px; border: 1px solid #d1d5db; background: white; border-radius: 4px; cursor: pointer; "
    "font-size: 14px;";

}  // namespace

std::string zoom_text(double zoom) {
  constexpr double kLargest = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t whole = 0;
  if (zoom >= kLargest) {
    whole = std::numeric_limits<std::uint32_t>::max();
  } else if (zoom > 0) {  // false for NaN
    whole = static_cast<std::uint32_t>(zoom);
  }
  return std::to_string(whole) + "%";
}

webui::Node StatusBar(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  const std::size_t current_page = app.current_page.get();
  const std::size_t page_count = app.page_count.get();
  const double zoom = app.view.read()->zoom;

  // The page is read when the click runs: clicks the page held while it was
  // busy come together, before the bar is drawn again.
  auto on_prev_click = [app](const webui::Event&) {
    const std::size_t shown = app.current_page.get();
    if (shown > 0) app.go_to_page(shown - 1);
  };
  auto on_next_click = [app](const webui::Event&) {
    const std::size_t shown = app.current_page.get();
    if (shown + 1 < app.page_count.get()) app.go_to_page(shown + 1);
  };
  auto nav_button = [](const char* cls) { return webui::el("button").attr("class", cls).attr("style", kButtonStyle); };
  const char* kNumberStyle = "text-align: center; font-weight: 500; color: #374151;";

  return webui::el("div")
      .attr("class", "page-controls")
      .attr("style", "border-bottom: 1px solid #e5e7eb; display: flex; align-items: center; gap: 12px; flex:1; "
                     "justify-content: center;")
      .child(nav_button("nav-button")
                 .flag("disabled", current_page == 0)
                 .on("click", on_prev_click)
                 .child(webui::text(t("previous_page"))))
      .child(webui::el("div")
                 .attr("class", "page-indicator")
                 .attr("style", std::string("min-width: 100px; ") + kNumberStyle)
                 .child(webui::text(std::to_string(current_page + 1) + " / " + std::to_string(page_count))))
      .child(nav_button("nav-button")
                 .flag("disabled", current_page + 1 >= page_count)
                 .on("click", on_next_click)
                 .child(webui::text(t("next_page"))))
      .child(webui::el("div").attr("style", "flex: 1;"))
      .child(nav_button("zoom-button")
                 .on("click", [app](const webui::Event&) { app.zoom_out(); })
                 .child(webui::text(t("zoom_out"))))
      .child(webui::el("div")
                 .attr("style", std::string("min-width: 60px; ") + kNumberStyle)
                 .child(webui::text(zoom_text(zoom))))
      .child(nav_button("zoom-button")
                 .on("click", [app](const webui::Event&) { app.zoom_in(); })
                 .child(webui::text(t("zoom_in"))))
      .child(nav_button("zoom-reset-button")
                 .on("click", [app](const webui::Event&) { app.reset_zoom(); })
                 .child(webui::text(t("zoom_reset"))));
}

}  // namespace marlinde::statusbar
