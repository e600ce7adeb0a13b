#include "marlinde/components/toolbar/toolbar.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "marlinde/components/app_props.h"
#include "marlinde/components/toolbar/save_command.h"
#include "marlinde/components/toolbar/tab_content.h"
#include "marlinde/components/toolbar/toolbar_button.h"
#include "marlinde/state/app_state.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/open_file.h"
#include "marlinde/state/platform.h"
#include "marlinde/state/reports.h"
#include "marlinde/state/unsaved_changes.h"
#include "marlinde/state/translation.h"
#include "webui/channel.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::toolbar {

namespace {

using state::AppState;
using state::PlatformHandle;

// Remembers across renders that the command-line path was sent.
struct SentOnce final : webui::HookSlot {
  bool sent = false;
};

// Reads the chosen file and loads it, once unsaved changes of the open
// document are settled. A failure leaves the open document on screen and
// says why in the message area.
webui::Task open_chosen_file(AppState app, PlatformHandle platform, webui::Spawner spawner,
                             std::vector<std::string> files) {
  if (files.empty()) co_return;
  app.dismiss_notice();
  const std::filesystem::path path(files.front());
  auto settled = state::ask_to_save_changes(app, platform, spawner);
  if (!co_await settled) co_return;
  auto read = platform->read_file(path);
  auto bytes = co_await read;
  if (!bytes) {
    state::report_load_failure(app, path, std::string(state::messages::kReadFileFailed) + bytes.error());
    co_return;
  }
  if (auto loaded = app.load_document(*bytes, path); !loaded) state::report_load_failure(app, path, loaded.error());
}

webui::Node tab_header(const lang::TextFunction t, const webui::Signal<std::string>& active_tab, lang::Key name) {
  return webui::component(
      TabButton, TabButtonProps{.children = webui::text(t(name)),
                                .active = active_tab.get() == name.view(),
                                .onclick = ClickHandler::make([active_tab, name](const webui::Event&) {
                                  active_tab.set(std::string(name.view()));
                                })});
}

constexpr const char* kGroupStyle = "display: flex; align-items: center;";

}  // namespace

webui::Node OpenFileLabel(webui::Scope& cx) {
  const auto app = webui::use_context<AppState>(cx);
  const auto platform = webui::use_context<PlatformHandle>(cx);
  const auto hovered = webui::use_signal(cx, false);
  std::string style = "cursor: pointer; padding: 6px 10px; display: flex; gap: 6px; border: 1px solid transparent; "
                      "border-radius: 4px; transition: all 0.2s;";
  if (hovered.get()) style += " background: #e6e6e6; border-color: #ccc;";
  return webui::el("label")
      .attr("style", style)
      .on("mouseenter", [hovered](const webui::Event&) { hovered.set(true); })
      .on("mouseleave", [hovered](const webui::Event&) { hovered.set(false); })
      .child(webui::el("span").child(webui::text("\U0001F4C2")))
      .child(webui::el("span").child(webui::text("")))
      .child(webui::el("input")
                 .attr("type", "file")
                 .attr("accept", ".ofd")
                 .attr("style", "display: none;")
                 .on("change", [app, platform, spawner = cx.spawner()](const webui::Event& event) {
                   spawner.spawn(open_chosen_file(app, platform, spawner, event.files));
                 }));
}

webui::Node Toolbar(webui::Scope& cx) {
  const auto app = webui::use_context<AppState>(cx);
  const auto platform = webui::use_context<PlatformHandle>(cx);
  const auto active_tab = webui::use_signal(cx, std::string("home"));
  const auto opener = webui::use_coroutine<std::filesystem::path>(
      cx, [app, platform, spawner = cx.spawner()](webui::Receiver<std::filesystem::path> paths) {
        return open_file_coroutine(std::move(paths), app, platform, spawner);
      });
  auto& command_line = cx.use_hook<SentOnce>([] { return std::make_unique<SentOnce>(); });
  if (!command_line.sent) {
    command_line.sent = true;
    const auto args = webui::use_context<AppProps>(cx).args;
    if (args.size() > 1) opener.send(std::filesystem::path(args[1]));
  }

  const lang::TextFunction t = lang::use_translation(cx);
  const std::string tab = active_tab.get();
  // What the toolbar reads wakes it: the history flags as the editor left
  // them after its last step (no lock during a render), the theme, and for
  // the tab shown only what that tab shows.
  const auto history = webui::use_memo(cx, [app] {
    const auto flags = app.history.read();
    return std::pair{flags->can_undo, flags->can_redo};
  });
  const auto theme = webui::use_memo(cx, [app] { return app.panels.read()->theme; });
  TabValues values{.app = app, .t = t};
  const auto [can_undo, can_redo] = history.get();
  values.theme = theme.get();
  if (tab == "view") {
    const auto view = app.view.read();
    values.zoom = view->zoom;
    values.view_mode = view->view_mode;
  } else if (tab == "insert" || tab == "review") {
    values.tool = app.edit.read()->tool;
  } else if (tab != "tools") {
    values.current_page = app.current_page.get();
    values.page_count = app.page_count.get();
  }

  auto on_save_click = ClickHandler::make([app, platform, spawner = cx.spawner()](const webui::Event&) {
    spawner.spawn(save_command(app, platform));
  });
  auto on_print_click =
      ClickHandler::make([app](const webui::Event&) { app.panels.write()->show_print_dialog = true; });
  // Undo and redo report nothing: their error texts are dropped.
  // A step that fails shows its notice.
  auto on_undo_click = ClickHandler::make([app](const webui::Event&) { (void)app.undo(); });
  auto on_redo_click = ClickHandler::make([app](const webui::Event&) { (void)app.redo(); });
  auto on_delete_selected_click = ClickHandler::make([app](const webui::Event&) { app.delete_selected(); });
  auto on_click_noop = ClickHandler::make([](const webui::Event&) {});

  auto left = webui::el("div")
                  .attr("class", "left-toolbar")
                  .attr("style", "display: flex; align-items: left; gap: 4px; padding: 4px 8px; border-radius: 4px; "
                                 "position: fixed; left: 0px;")
                  .child(webui::el("div")
                             .attr("class", "toolbar-group")
                             .attr("style", kGroupStyle)
                             .child(webui::component(OpenFileLabel))
                             .child(webui::component(ToolbarButton, {.icon = "\U0001F4BE",
                                                                     .label = "",
                                                                     .tooltip = t("save_tooltip"),
                                                                     .onclick = on_save_click}))
                             .child(webui::component(ToolbarButton, {.icon = "\U0001F5A8\uFE0F",
                                                                     .label = t("print"),
                                                                     .tooltip = t("print_tooltip"),
                                                                     .onclick = on_print_click})))
                  .child(webui::el("div")
                             .attr("class", "toolbar-group")
                             .attr("style", kGroupStyle)
                             .child(webui::component(ToolbarButton, {.icon = "\u21A9\uFE0F",
                                                                     .label = "",
                                                                     .tooltip = t("undo_tooltip"),
                                                                     .onclick = on_undo_click,
                                                                     .disabled = !can_undo}))
                             .child(webui::component(ToolbarButton, {.icon = "\u21AA\uFE0F",
                                                                     .label = "",
                                                                     .tooltip = t("redo_tooltip"),
                                                                     .onclick = on_redo_click,
                                                                     .disabled = !can_redo}))
                             .child(webui::component(ToolbarButton, {.icon = "\U0001F5D1\uFE0F",
                                                                     .label = "",
                                                                     .tooltip = t("delete_selected_tooltip"),
                                                                     .onclick = on_delete_selected_click})));
  auto right = webui::el("div")
                   .attr("class", "right-toolbar")
                   .attr("style", "display: flex; align-items: right; gap: 4px; padding: 4px 8px; position: fixed; "
                                  "right: 0px;")
                   .child(webui::component(ToolbarButton,
                                           {.icon = "\u270F\uFE0F", .label = "", .tooltip = std::nullopt,
                                            .onclick = on_click_noop}));

  // The dark theme darkens the whole toolbar, not only its buttons, so that
  // their light labels stay readable; the stylesheet's ".theme-dark" rules
  // darken the groups and tab headers inside.
  const bool dark = values.theme == state::kThemeDark;
  return webui::el("div")
      .attr("class", dark ? "top-toolbar theme-dark" : "top-toolbar")
      .attr("style", std::string(dark ? "background: #1f2937; border-bottom: 1px solid #111827;"
                                      : "background: #f1ecec; border-bottom: 1px solid #e0e0e0;") +
                         " display: flex; flex-direction: column; box-shadow: 0 1px 2px rgba(0,0,0,0.1); "
                         "overflow-x: auto;")
      .child(webui::el("div")
                 .attr("class", "toolbar-tab-bar")
                 .attr("style", "display: flex; border-bottom: 1px solid #e0e0e0; justify-content: center;")
                 .child(std::move(left))
                 .child(tab_header(t, active_tab, "home"))
                 .child(tab_header(t, active_tab, "insert"))
                 .child(tab_header(t, active_tab, "review"))
                 .child(tab_header(t, active_tab, "view"))
                 .child(tab_header(t, active_tab, "tools"))
                 .child(std::move(right)))
      .child(tab_content(tab, values));
}

}  // namespace marlinde::toolbar
