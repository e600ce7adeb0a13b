#include "marlinde/components/page_viewer/page_viewer.h"

#include <array>
#include <charconv>
#include <iostream>
#include <memory>
#include <utility>

#include "marlinde/components/page_viewer/page_items.h"
#include "marlinde/components/toolbar/save_command.h"
#include "marlinde/components/uil_overlay/selection_overlay.h"
#include "marlinde/lang/lang.h"
#include "marlinde/state/platform.h"
#include "tessaly/types/number.h"
#include "tessaly/types/uuid.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::page_viewer {

namespace {

using state::AppState;

// The page box's key: "page-", the page index, "-" and a UUID that is new
// only when the shown page or its SVG changed, so that other renders keep
// the box (re-inserting a large SVG at every pointer move is visible lag).
struct PageBoxKey final : webui::HookSlot {
  std::size_t page = 0;
  std::shared_ptr<const std::string> svg;  // a rendering is never changed in place
  std::string key;
};

const std::string& page_box_key(webui::Scope& cx, std::size_t page, const std::shared_ptr<const std::string>& svg) {
  auto& slot = cx.use_hook<PageBoxKey>([] { return std::make_unique<PageBoxKey>(); });
  const bool same_svg = slot.svg == svg || (slot.svg && svg && *slot.svg == *svg);
  if (slot.key.empty() || slot.page != page || !same_svg) {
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

// The shortcuts come from the whole window: the focus may be anywhere when
// the user reaches for them (on a toolbar button, or on nothing after the
// card that had it was deleted). Escape closes the menu wherever it is
// typed; other keys typed into a text field are the field's.
void on_key_down(const AppState& app, const state::PlatformHandle& platform, const webui::Spawner& spawner,
                 const webui::Event& event) {
  if (event.key == "Escape") {
    app.close_context_menu();
    return;
  }
  if (targets_text_entry(event)) return;
  if (event.key == "Delete" || event.key == "Backspace") app.delete_selected();
  if (!event.ctrl_key) return;
  // With Shift held the letter comes in upper case.
  const bool redo = event.key == "y" || (event.shift_key && (event.key == "Z" || event.key == "z"));
  if (event.key == "z" && !event.shift_key) (void)app.undo();
  if (redo) (void)app.redo();
  if (event.key == "s") spawner.spawn(toolbar::save_command(app, platform));
}

webui::Node placeholder(const lang::TextFunction& t) {
  return webui::el("div")
      .attr("class", "no-page-content")
      .attr("style",
            "display: flex;\nflex-direction: column;\njustify-content: center;\nalign-items: center;\n"
            "height: 100%;\ncolor: #9ca3af;\ntext-align: center;")
      .child(webui::el("div").attr("style", "font-size: 48px; margin-bottom: 16px;").child(webui::text("\U0001F4C4")))
      .child(webui::el("div").child(webui::text(t("no_page_content"))));
}

// While the shown page is being rendered: nothing that reads as "empty".
webui::Node rendering_placeholder() {
  return webui::el("div").attr("class", "page-rendering").attr("style", "height: 100%;");
}

// The shown page could not be rendered: which page, as the user counts
// it, and why, in the library's words.
webui::Node render_error(const lang::TextFunction& t, std::size_t page_index, const std::string& error) {
  return webui::el("div")
      .attr("class", "page-render-error")
      .attr("style",
            "display: flex;\nflex-direction: column;\njustify-content: center;\nalign-items: center;\n"
            "height: 100%;\ncolor: #b91c1c;\ntext-align: center;\npadding: 24px;")
      .child(webui::el("div").attr("style", "font-size: 48px; margin-bottom: 16px;").child(webui::text("\u26A0\uFE0F")))
      .child(webui::el("div").child(webui::text(t("page_unreadable", {{"page", std::to_string(page_index + 1)}}))))
      .child(webui::el("div").attr("style", "margin-top: 8px; font-size: 13px;").child(webui::text(error)));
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
  if (event.target_editable || event.target_tag == "textarea") return true;
  if (event.target_tag != "input") return false;
  for (const char* type : {"checkbox", "radio", "button", "submit", "reset", "file", "image", "range", "color"}) {
    if (event.target_type == type) return false;
  }
  return true;
}

webui::ListenOptions pointer_move_options() {
  return {.skip = webui::EventRule::when({{"buttons", 0}})};
}

std::string zoom_declaration(double zoom) { return "zoom: " + shortest(zoom / 100.0) + ";"; }

webui::Memo<ViewParams> use_view_params(webui::Scope& cx, const AppState& app,
                                        const std::vector<webui::Signal<double>>& offsets) {
  return webui::use_memo(cx, [app, offsets] {
    return ViewParams{.dpi = kScreenDpi,
                      .zoom = app.view.read()->zoom,
                      .pan_x = offsets[0].get(),
                      .pan_y = offsets[1].get(),
                      .offset_x = offsets[2].get(),
                      .offset_y = offsets[3].get()};
  });
}

webui::Memo<std::vector<state::SelectionItem>> use_page_items(webui::Scope& cx, const AppState& app) {
  return webui::use_memo(cx, [app] {
    // Again after each step of the document (the flags' step count moves
    // with every one), a page turn and a load.
    const bool is_modified = app.history.get().is_modified;
    std::cout << "page_items is_modified: " << (is_modified ? "true" : "false") << std::endl;
    return page_items(app.session.read()->editor, app.current_page.get());
  });
}

context_menu::ContextMenuProps build_context_menu_props(const ContextMenuTarget& target,
                                                        const webui::Callback<>& on_close) {
  const state::Boundary& box = target.boundary;
  std::string boundary;
  for (const double value : {box.x, box.y, box.width, box.height}) {
    if (!boundary.empty()) boundary += ' ';
    tessaly::text::append_number(boundary, value);
  }
  return {.x = target.x, .y = target.y, .boundary = std::move(boundary), .on_close = on_close};
}

webui::Node PageViewer(webui::Scope& cx, const PageViewerProps& props) {
  const auto app = webui::use_context<AppState>(cx);
  const auto platform = webui::use_context<state::PlatformHandle>(cx);

  const std::size_t current_page = app.current_page.get();
  // The shown page's view alone (nothing for no page at all): the rendering
  // of another page wakes the memo, not the viewer.
  const auto shown_view = webui::use_memo(cx, [app] {
    const std::size_t index = app.current_page.get();
    const auto views = app.pages.read();
    return index < views->size() ? std::optional<state::PageView>((*views)[index]) : std::nullopt;
  });
  const std::optional<state::PageView> shown = shown_view.get();
  const std::shared_ptr<const std::string> svg = shown ? shown->shown() : nullptr;
  const double zoom = app.view.read()->zoom;
  const state::DragState drag = app.drag.get();
  const std::string cursor = cursor_for_mode(drag);

  // The viewer's own state: the framed items the overlay draws (moved by
  // the pointer handlers), and the pan and offset values of the view.
  const auto selected_items = webui::use_signal(cx, std::vector<state::SelectionItem>());
  const std::vector<webui::Signal<double>> offsets{webui::use_signal(cx, 0.0), webui::use_signal(cx, 0.0),
                                                   webui::use_signal(cx, 0.0), webui::use_signal(cx, 0.0)};
  const auto view_params = use_view_params(cx, app, offsets);
  const auto items = use_page_items(cx, app);
  const std::string key = page_box_key(cx, current_page, svg);

  const Pointer pointer{.app = app,
                        .view = view_params,
                        .page_items = items,
                        .selected_items = selected_items,
                        .page_index = current_page};
  use_overlay_sync(cx, pointer);
  const auto forward_overlay_context_menu = webui::use_callback<const webui::Event&>(
      cx, [pointer](const webui::Event& event) { open_context_menu_at(pointer, event); });
  const auto on_selection_text =
      webui::use_callback<std::string>(cx, [props](std::string text) { notify_selection_text(props, std::move(text)); });
  const auto on_close_menu = webui::use_callback<>(cx, [app] { app.close_context_menu(); });
  const std::vector<state::SelectionItem> frames = selected_items.get();
  const std::optional<ContextMenuTarget> menu_target = app.context_menu.get();

  webui::Node content;
  if (svg) {
    // The box keeps the page's whole size (its white and its shadow cover
    // the page) and is centred by its margins, which give way when the page
    // is wider than the viewer, so that its left edge stays in reach.
    const std::string style = "background: white;\nbox-shadow: 0 8px 16px rgba(0, 0, 0, 0.2);\n"
                              "border: 1px solid #d0d0d0;\ntransform-origin: center center;\n" +
                              zoom_declaration(zoom) + "\nmin-width: 200px;\nmin-height: 200px;\n"
                                                       "flex: none;\nmargin: 0 auto;"
                              // The overlay's positioning parent: it lies exactly over the page.
                              "\nposition: relative;";
    content = webui::el("div")
                  .key(key)
                  .attr("style", style)
                  .inner_html(*svg)
                  .on("contextmenu", [pointer](const webui::Event& event) { open_context_menu_at(pointer, event); },
                      {.prevent_default = webui::EventRule::always()})
                  .on("mousedown", [pointer](const webui::Event& event) { on_mouse_down(pointer, event); },
                      mouse_down_options(drag))
                  .child(webui::component(uil_overlay::SelectionOverlay,
                                          {.items = frames,
                                           .on_context_menu = forward_overlay_context_menu,
                                           .on_selection_text = on_selection_text,
                                           .zoom = zoom,
                                           .pan_x = offsets[0].get(),
                                           .pan_y = offsets[1].get()}));
  } else if (!shown) {
    // The language is read only while words show, so that switching it
    // does not wake the viewer of a page.
    content = placeholder(lang::text_function(app.language.get()));
  } else if (shown->error) {
    content = render_error(lang::text_function(app.language.get()), current_page, *shown->error);
  } else {
    content = rendering_placeholder();
  }

  // The menu key and Shift+F10 would open the web view's own menu. Ctrl+S
  // opens the save dialog: a key the page leaves unhandled the engine hands
  // back to the toolkit afterwards, which the dialog's grab swallows, and
  // the engine then drops the first key typed after the dialog.
  const webui::ListenOptions key_options{
      .prevent_default = webui::EventRule::when({{"key", "ContextMenu"}})
                             .or_when({{"key", "F10"}, {"shiftKey", true}})
                             .or_when({{"key", "s"}, {"ctrlKey", true}})};
  webui::Node root =
      webui::el("div")
          .attr("class", "page-viewer")
          .attr("style", "flex:1; display:flex;user-select: none; flex-direction:column; background:#e5e7eb; outline:none;")
          .attr("tabindex", "0")
          .on_window("keydown",
                     [app, platform, spawner = cx.spawner()](const webui::Event& event) {
                       on_key_down(app, platform, spawner, event);
                     },
                     key_options)
          // A gesture ends wherever the button is released: past the viewer,
          // or outside the window.
          .on_window("mouseup", [pointer](const webui::Event& event) { on_mouse_up(pointer, event); })
          // The pointer is followed wherever it goes, so that a handle
          // dragged past the page box (a frame may reach past the page)
          // keeps changing the frames. Listened to all the time, not from
          // the press on: the moves that follow a press then reach the
          // handlers before its release however late the page learns of
          // the press.
          .on_window("mousemove", [pointer](const webui::Event& event) { on_mouse_move(pointer, event); },
                     pointer_move_options())
          .child(webui::el("div")
                     .attr("class", "page-content")
                     .attr("style", "flex:1; overflow:auto; cursor:" + cursor +
                                        "; position:relative; justify-content: flex-start;")
                     .child(std::move(content)));
  // Outside the zoomed page box, so that it opens at the pointer whatever the
  // zoom, and presses in it reach none of the page box's handlers. A new
  // opening is a new menu.
  if (menu_target && menu_target->page_index == current_page) {
    context_menu::ContextMenuProps menu_props = build_context_menu_props(*menu_target, on_close_menu);
    const std::string menu_key = "context-menu-" + menu_target->target_id + "-" +
                                 tessaly::text::format_number(menu_target->x) + "-" +
                                 tessaly::text::format_number(menu_target->y);
    root.child(webui::component(context_menu::ContextMenu, std::move(menu_props)).key(menu_key));
  }
  return root;
}

}  // namespace marlinde::page_viewer
