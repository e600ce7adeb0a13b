#include "marlinde/components/page_viewer/page_viewer.h"

#include <array>
#include <charconv>
#include <iostream>
#include <memory>
#include <utility>

#include "marlinde/components/page_viewer/page_items.h"
#include "marlinde/components/toolbar/save_command.h"
#include "marlinde/state/platform.h"
#include "marlinde/state/rerender_task.h"
#include "tessaly/types/uuid.h"
#include "webui/hooks.h"

namespace marlinde::page_viewer {

namespace {

using state::AppState;

// The page box's key: "page-", the page index, "-" and a UUID that is new
// only when the shown page or its SVG changed, so that other renders keep
// the box (re-inserting a large SVG at every pointer move is visible lag).
struct PageBoxKey final : webui::HookSlot {
  std::size_t page = 0;
  std::string svg;
  std::string key;
};

const std::string& page_box_key(webui::Scope& cx, std::size_t page, const std::string& svg) {
  auto& slot = cx.use_hook<PageBoxKey>([] { return std::make_unique<PageBoxKey>(); });
  if (slot.key.empty() || slot.page != page || slot.svg != svg) {
    slot.page = page;
    slot.svg = svg;
    slot.key = "page-" + std::to_string(page) + "-" + tessaly::new_uuid_v4();
  }
  return slot.key;
}

// The shortest decimal text that reads back as `value`, without exponent.
std::string shortest(double value) {
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed);
  if (error != std::errc()) return "1";
  return std::string(buffer.data(), end);
}

void on_key_down(const AppState& app, const state::PlatformHandle& platform, const webui::Spawner& spawner,
                 const webui::Event& event) {
  if (targets_text_entry(event)) return;
  // Each check runs on every key, one after the other.
  if (event.key == "Delete" || event.key == "Backspace") app.delete_selected();
  if (event.ctrl_key && event.key == "z") (void)app.undo();
  if (event.ctrl_key && event.key == "y") (void)app.redo();
  if (event.ctrl_key && event.key == "s") spawner.spawn(toolbar::save_command(app, platform));
}

webui::Node placeholder() {
  return webui::el("div")
      .attr("class", "no-page-content")
      .attr("style",
            "display: flex;\nflex-direction: column;\njustify-content: center;\nalign-items: center;\n"
            "height: 100%;\ncolor: #9ca3af;\ntext-align: center;")
      .child(webui::el("div").attr("style", "font-size: 48px; margin-bottom: 16px;").child(webui::text("\U0001F4C4")))
      .child(webui::el("div").child(webui::text("暂无页面内容")));
}

}  // namespace

void notify_selection_text(const PageViewerProps& props, std::string text) {
  if (props.on_selection_text) (*props.on_selection_text)(std::move(text));
}

std::string cursor_for_mode(const state::DragState& drag) {
  switch (drag.mode) {
    case 0:
    case 7:
      return "nw-resize";
    case 1:
    case 6:
      return "ns-resize";
    case 2:
    case 5:
      return "ne-resize";
    case 3:
    case 4:
      return "ew-resize";
    case 9:
      return "move";
    case state::kDragPan:
      return "grabbing";
    default:
      return "default";
  }
}

bool targets_text_entry(const webui::Event& event) {
  if (event.target_tag == "textarea") return true;
  if (event.target_tag != "input") return false;
  for (const char* type : {"text", "number", "search", "email", "url", "tel", "password"}) {
    if (event.target_type == type) return true;
  }
  return false;
}

std::string zoom_declaration(double zoom) { return "zoom: " + shortest(zoom / 100.0) + ";"; }

webui::Memo<ViewParams> use_view_params(webui::Scope& cx, const AppState& app,
                                        const std::vector<webui::Signal<double>>& offsets) {
  return webui::use_memo(cx, [app, offsets] {
    return ViewParams{.dpi = kScreenDpi,
                      .zoom = app.ui.read()->zoom,
                      .pan_x = offsets[0].get(),
                      .pan_y = offsets[1].get(),
                      .offset_x = offsets[2].get(),
                      .offset_y = offsets[3].get()};
  });
}

webui::Memo<std::vector<state::SelectionItem>> use_page_items(webui::Scope& cx, const AppState& app) {
  return webui::use_memo(cx, [app] {
    state::EditorHandle editor;
    std::size_t current_page = 0;
    {
      const auto document = app.document.read();
      std::cout << "page_items is_modified: " << (document->is_modified ? "true" : "false") << std::endl;
      current_page = document->current_page;
      editor = document->editor;
    }
    return page_items(editor, current_page);
  });
}

void use_rerender_effect(webui::Scope& cx, const AppState& app, std::size_t page_index) {
  webui::use_effect(cx, [app, page_index, spawner = cx.spawner()] {
    if (app.document.read()->is_modified) spawner.spawn(state::rerender_task(app, page_index));
  });
}

webui::Node PageViewer(webui::Scope& cx, const PageViewerProps&) {
  const auto app = webui::use_context<AppState>(cx);
  const auto platform = webui::use_context<state::PlatformHandle>(cx);

  std::size_t current_page = 0;
  std::optional<std::string> svg;
  {
    const auto document = app.document.read();
    current_page = document->current_page;
    if (current_page < document->pages.size()) svg = document->pages[current_page].svg;
  }
  const double zoom = app.ui.read()->zoom;
  const std::string cursor = cursor_for_mode(*app.drag.read());

  // The viewer's own state: the framed items the overlay draws and the
  // target of the context menu (both moved by the pointer handlers), and the
  // pan and offset values of the view.
  const auto selected_items = webui::use_signal(cx, std::vector<state::SelectionItem>());
  const auto context_menu = webui::use_signal(cx, std::optional<ContextMenuTarget>());
  const std::vector<webui::Signal<double>> offsets{webui::use_signal(cx, 0.0), webui::use_signal(cx, 0.0),
                                                   webui::use_signal(cx, 0.0), webui::use_signal(cx, 0.0)};
  const auto view_params = use_view_params(cx, app, offsets);
  const auto items = use_page_items(cx, app);
  use_rerender_effect(cx, app, current_page);
  const std::string key = page_box_key(cx, current_page, svg.value_or(""));
  // The overlay synchronisation (`sync_overlay_selection`) joins here with
  // the pointer interaction.
  (void)selected_items;
  (void)context_menu;
  (void)view_params;
  (void)items;

  webui::Node content;
  if (svg) {
    // The box keeps the page's whole size (its white and its shadow cover
    // the page) and is centred by its margins, which give way when the page
    // is wider than the viewer, so that its left edge stays in reach.
    const std::string style = "background: white;\nbox-shadow: 0 8px 16px rgba(0, 0, 0, 0.2);\n"
                              "border: 1px solid #d0d0d0;\ntransform-origin: center center;\n" +
                              zoom_declaration(zoom) + "\nmin-width: 200px;\nmin-height: 200px;\n"
                                                       "flex: none;\nmargin: 0 auto;";
    // The page box's contextmenu, mousedown and mousemove handlers, the
    // selection overlay and the context menu come with the pointer
    // interaction; they belong on this element, after the SVG.
    content = webui::el("div").key(key).attr("style", style).inner_html(*svg);
  } else {
    content = placeholder();
  }

  // The menu key and Shift+F10 would open the web view's own menu.
  const webui::ListenOptions key_options{
      .prevent_default = webui::EventRule::when({{"key", "ContextMenu"}}).or_when({{"key", "F10"}, {"shiftKey", true}})};
  // The root's mouseup handler comes with the pointer interaction too.
  return webui::el("div")
      .attr("class", "page-viewer")
      .attr("style", "flex:1; display:flex;user-select: none; flex-direction:column; background:#e5e7eb; outline:none;")
      .attr("tabindex", "0")
      .on("keydown",
          [app, platform, spawner = cx.spawner()](const webui::Event& event) {
            on_key_down(app, platform, spawner, event);
          },
          key_options)
      .child(webui::el("div")
                 .attr("class", "page-content")
                 .attr("style", "flex:1; overflow:auto; cursor:" + cursor +
                                    "; position:relative; justify-content: flex-start;")
                 .child(std::move(content)));
}

}  // namespace marlinde::page_viewer
