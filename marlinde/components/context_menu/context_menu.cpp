#include "marlinde/components/context_menu/context_menu.h"

#include <utility>
#include <vector>

#include "marlinde/state/annotations.h"
#include "marlinde/state/translation.h"
#include "tessaly/types/number.h"
#include "webui/hooks.h"

namespace marlinde::context_menu {

namespace {

using tessaly::AnnotationType;

// The items of the list, in order; the first shows the note form.
struct MenuItem {
  std::string_view icon;
  lang::Key label;
  std::optional<AnnotationType> kind;
};

constexpr std::array<MenuItem, 5> kItems{{
    {"\U0001F4DD", "text_annotation", std::nullopt},
    {"\U0001F7E1", "highlight", AnnotationType::Highlight},
    {"\U0001F4CF", "underline", AnnotationType::Underline},
    {"\u274C", "strikeout", AnnotationType::Strikeout},
    {"\U0001F4A7", "watermark", AnnotationType::Watermark},
}};

webui::Node render_color_swatch(const lang::TextFunction& t, const AnnotationColor& color, const std::string& selected,
                                const webui::Signal<std::string>& selected_color) {
  const std::string border = color.code == selected ? "#333" : "transparent";
  return webui::el("div")
      .attr("style", "width: 24px; height: 24px; background: " + std::string(color.code) +
                         "; border-radius: 4px; cursor: pointer; border: 2px solid " + border + ";")
      .attr("title", t(color.name))
      .on("click", [selected_color, code = std::string(color.code)](const webui::Event&) { selected_color.set(code); });
}

}  // namespace

state::AnnotationProps annotation_props(const std::optional<std::string>& remark,
                                        const std::optional<std::string>& color, const std::string& boundary,
                                        const std::string& creator) {
  state::AnnotationProps props;
  if (remark) props.emplace(state::props::kRemark, *remark);
  if (color) props.emplace(state::props::kColor, *color);
  props.emplace(state::props::kCreator, creator);
  // Without a box the annotation would land at "0 0 100 50", in the page's
  // corner, not over the item that was right-clicked.
  props.emplace(state::props::kBoundary, boundary);
  return props;
}

void add_annotation(const state::AppState& app, AnnotationType kind, const std::optional<std::string>& remark,
                    const std::optional<std::string>& color, const ContextMenuProps& props) {
  // A step or a load that came in just before the click closed the menu:
  // its item, page or box may be gone, and the click with them.
  if (app.context_menu.read()->has_value()) {
    const std::string creator = lang::text_function(app.language.get())("current_user");
    // A refusal shows its notice; the error text is the action's caller's.
    (void)app.add_annotation(annotation_props(remark, color, props.boundary, creator), kind);
  }
  props.on_close();
}

std::string menu_style(double x, double y) {
  const std::string left = tessaly::text::format_number(x) + "px";
  const std::string top = tessaly::text::format_number(y) + "px";
  // Moved back by as much as it would reach past the window's right or
  // bottom edge (a translation's percentages are of the menu's own size, so
  // this holds whatever the menu shows, the note form included), but never
  // past the left or top edge.
  const auto back = [](const std::string& at, const char* viewport) {
    return "calc(-1 * min(" + at + ", max(0px, " + at + " + 100% - " + viewport + ")))";
  };
  return "position: fixed; left: " + left + "; top: " + top + "; transform: translate(" + back(left, "100vw") +
         ", " + back(top, "100vh") +
         "); background: white; border: 1px solid #ccc; border-radius: 8px; "
         "box-shadow: 0 4px 12px rgba(0,0,0,0.15); z-index: 1000; min-width: 160px;";
}

webui::Node ContextMenu(webui::Scope& cx, const ContextMenuProps& props) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  const auto show_text_form = webui::use_signal(cx, false);
  const auto annotation_text = webui::use_signal(cx, std::string());
  const auto selected_color = webui::use_signal(cx, std::string(ANNOTATION_COLORS.front().code));
  const std::string color = selected_color.get();

  webui::Node swatches = webui::el("div").attr(
      "style", "display: flex; gap: 8px; padding: 8px 12px; border-bottom: 1px solid #eee;");
  for (const AnnotationColor& swatch : ANNOTATION_COLORS) {
    swatches.child(render_color_swatch(t, swatch, color, selected_color));
  }

  webui::Node list = webui::el("ul").attr("style", "list-style: none; margin: 0; padding: 4px 0;");
  for (const MenuItem& item : kItems) {
    webui::Handler on_click = [show_text_form](const webui::Event&) { show_text_form.set(true); };
    if (item.kind) {
      on_click = [app, kind = *item.kind, selected_color, props](const webui::Event&) {
        add_annotation(app, kind, std::nullopt, selected_color.get(), props);
      };
    }
    list.child(webui::el("li")
                   .attr("style", "padding: 8px 16px; cursor: pointer; display: flex; align-items: center; gap: 8px;")
                   .on("click", std::move(on_click))
                   .child(webui::el("span").child(webui::text(std::string(item.icon))))
                   .child(webui::el("span").child(webui::text(t(item.label)))));
  }

  webui::Node menu =
      webui::el("div")
          .attr("class", "context-menu")
          .attr("style", menu_style(props.x, props.y))
          // Any press outside the menu closes it: on the page or beside it,
          // the selection it was opened for may be gone with that press.
          // Pointer presses, because the page box and the selection handles
          // stop the mouse presses on their way. The menu's own presses stop here.
          .on("pointerdown", [](const webui::Event&) {},
              {.stop_propagation = webui::EventRule::always(), .skip = webui::EventRule::always()})
          .on_window("pointerdown", [on_close = props.on_close](const webui::Event&) { on_close(); })
          .child(webui::el("div")
                     .attr("style", "padding: 8px 12px; border-bottom: 1px solid #eee; font-size: 12px; color: #666;")
                     .child(webui::text(t("choose_color"))))
          .child(std::move(swatches))
          .child(std::move(list));

  if (show_text_form.get()) {
    const auto hide_form = [show_text_form, annotation_text] {
      show_text_form.set(false);
      annotation_text.set(std::string());
    };
    menu.child(
        webui::el("div")
            .attr("style", "padding: 12px; border-top: 1px solid #eee;")
            .child(webui::el("input")
                       .attr("type", "text")
                       .attr("placeholder", t("enter_annotation_content") + "...")
                       .attr("style", "width: 100%; padding: 6px; margin-bottom: 8px; border: 1px solid #ccc; "
                                      "border-radius: 4px;")
                       .flag("autofocus", true)
                       .prop("value", annotation_text.get())
                       .on("input", [annotation_text](const webui::Event& event) { annotation_text.set(event.value); }))
            .child(webui::el("div")
                       .attr("style", "display: flex; gap: 8px; justify-content: flex-end;")
                       .child(webui::el("button")
                                  .attr("style", "padding: 4px 12px; border: 1px solid #ccc; border-radius: 4px; "
                                                 "background: white; cursor: pointer;")
                                  .on("click", [hide_form](const webui::Event&) { hide_form(); })
                                  .child(webui::text(t("cancel"))))
                       .child(webui::el("button")
                                  .attr("style", "padding: 4px 12px; border: none; border-radius: 4px; "
                                                 "background: #3b82f6; color: white; cursor: pointer;")
                                  .on("click",
                                      [app, annotation_text, selected_color, props, hide_form](const webui::Event&) {
                                        // Not trimmed: two blanks are a note.
                                        const std::string note = annotation_text.get();
                                        if (!note.empty()) {
                                          add_annotation(app, AnnotationType::Text, note, selected_color.get(), props);
                                        }
                                        hide_form();
                                      })
                                  .child(webui::text(t("add"))))));
  }
  return menu;
}

}  // namespace marlinde::context_menu
