#include "marlinde/components/toolbar/toolbar_button.h"

#include "marlinde/state/app_state.h"
#include "webui/hooks.h"

namespace marlinde::toolbar {

namespace {

struct ButtonColours {
  const char* background;
  const char* border;
  const char* text;
};

ButtonColours colours_for(bool active, std::uint8_t theme) {
  const bool dark = theme == state::kThemeDark;
  if (active) return dark ? ButtonColours{"#374151", "#4b5563", "#e5e7eb"} : ButtonColours{"#e5e7eb", "#d1d5db", "#374151"};
  return dark ? ButtonColours{"none", "transparent", "#e5e7eb"} : ButtonColours{"none", "transparent", "#374151"};
}

}  // namespace

webui::Node ToolbarButton(webui::Scope& cx, const ToolbarButtonProps& props) {
  const auto app = webui::use_context<state::AppState>(cx);
  // The buttons wake for the theme alone, not for the other panels.
  const std::uint8_t theme = webui::use_memo(cx, [app] { return app.panels.read()->theme; }).get();
  const bool disabled = props.disabled.value_or(false);
  const ButtonColours colours = colours_for(props.active.value_or(false), theme);
  const std::string style = std::string("background: ") + colours.background + "; border: 1px solid " +
                            colours.border +
                            "; padding: 6px 10px; border-radius: 4px; cursor: pointer; font-size: 13px; "
                            "display: flex; align-items: center; gap: 6px; color: " +
                            colours.text + "; opacity: " + (disabled ? "0.5" : "1") + ";";
  return webui::el("div")
      .attr("title", props.tooltip.value_or(""))
      .child(webui::el("button")
                 .attr("class", "toolbar-button")
                 .attr("style", style)
                 .flag("disabled", disabled)
                 .on("click", [onclick = props.onclick](const webui::Event& event) { onclick(event); })
                 .child(webui::el("span").attr("style", "font-size: 16px;").child(webui::text(props.icon)))
                 .child(webui::el("span").child(webui::text(props.label))));
}

webui::Node TabButton(webui::Scope&, const TabButtonProps& props) {
  const char* background = props.active ? "rgba(0, 103, 192, 0.05)" : "transparent";
  const char* weight = props.active ? "600" : "500";
  const char* colour = props.active ? "#0067c0" : "#333";
  const char* underline = props.active ? "2px solid #0067c0" : "2px solid transparent";
  const std::string style = std::string("padding: 10px 16px; border: none; background: ") + background +
                            "; cursor: pointer; font-weight: " + weight + "; color: " + colour +
                            "; border-bottom: " + underline +
                            "; font-size: 14px; min-width: 80px; border-radius: 4px 4px 0 0; "
                            "text-transform: capitalize; transition: all 0.2s;";
  return webui::el("button")
      .attr("class", "toolbar-tab-button")
      .attr("style", style)
      .on("click", [onclick = props.onclick](const webui::Event& event) { onclick(event); })
      .child(props.children);
}

}  // namespace marlinde::toolbar
