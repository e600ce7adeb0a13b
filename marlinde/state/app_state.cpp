/*
 * Creates the application's signals once for the owning component, seeded from `UiState::make()`
 * or empty values. It then builds the page count and the whole `DocumentState` and `UiState`
 * records as memos over those signals, so each memo recomputes when a signal it reads is written.
 * Last, an effect starts background page rendering: it spawns `render_pages_task` only when a page
 * is still to be rendered and no such task is running.
 */
#include "marlinde/state/app_state.h"

#include <memory>

#include "marlinde/state/page_queue.h"
#include "webui/hooks.h"

namespace marlinde::state {
namespace {

// Whether the page rendering task runs.
struct RenderRunning final : webui::HookSlot {
  // The effect and the spawned task hold the same pointer, so the task sees the flag the effect
  // set.
  std::shared_ptr<bool> flag = std::make_shared<bool>(false);
};

}  // namespace

AppState use_app_state(webui::Scope& cx) {
  const UiState start = UiState::make();
  AppState app;
  app.session = webui::use_signal(cx, Session{});
  app.pages = webui::use_signal(cx, std::vector<PageView>{});
  app.current_page = webui::use_signal(cx, std::size_t{0});
  app.history = webui::use_signal(cx, HistoryFlags{});
  app.page_resources = webui::use_signal(cx, PageResources{});
  app.view = webui::use_signal(cx, ViewState{.zoom = start.zoom, .view_mode = start.view_mode});
  app.selection = webui::use_signal(cx, SelectedIds{});
  app.panels = webui::use_signal(cx, Panels{.show_sidebar = start.show_sidebar,
                                            .show_annotation_panel = start.show_annotation_panel,
                                            .show_print_dialog = start.show_print_dialog,
                                            .theme = start.theme});
  app.language = webui::use_signal(cx, start.language);
  app.notice = webui::use_signal(cx, start.notice);
  app.edit = webui::use_signal(cx, EditState{});
  app.drag = webui::use_signal(cx, DragState{});
  app.context_menu = webui::use_signal(cx, std::optional<ContextMenuTarget>());
  app.thumbnails_in_view = webui::use_signal(cx, std::set<std::size_t>{});

  // Reads `pages`, so the count recomputes whenever the page list is written.
  app.page_count = webui::use_memo(cx, [pages = app.pages] { return pages.read()->size(); });
  app.document = webui::use_memo(cx, [app] {
    DocumentState document;
    {
      // Each read sits in its own block, so the value it holds ends before the next signal is
      // read.
      const auto session = app.session.read();
      document.title = session->title;
      document.editor = session->editor;
    }
    document.pages = app.pages.get();
    document.page_count = document.pages.size();
    document.current_page = app.current_page.get();
    document.is_modified = app.history.read()->is_modified;
    return document;
  });
  app.ui = webui::use_memo(cx, [app] {
    UiState ui;
    {
      const auto selection = app.selection.read();
      ui.selected_annotation_ids = selection->annotation_ids;
      ui.selected_object_ids = selection->object_ids;
    }
    ui.language = app.language.get();
    {
      const auto view = app.view.read();
      ui.zoom = view->zoom;
      ui.view_mode = view->view_mode;
    }
    {
      const auto panels = app.panels.read();
      ui.show_sidebar = panels->show_sidebar;
      ui.show_annotation_panel = panels->show_annotation_panel;
      ui.show_print_dialog = panels->show_print_dialog;
      ui.theme = panels->theme;
    }
    ui.notice = app.notice.get();
    return ui;
  });
  // Renders the wanted pages that have no view yet, one task at a time.
  auto& running = cx.use_hook<RenderRunning>([] { return std::make_unique<RenderRunning>(); });
  webui::use_effect(cx, [app, running = running.flag, spawner = cx.spawner()] {
    (void)app.session.read();
    const std::size_t current = app.current_page.get();
    const bool pending = next_page_to_render(*app.pages.read(), current, shown_thumbnails(app)).has_value();
    // A page pending while the flag is false sets the flag and spawns a task; with the flag true,
    // a second task is never started.
    if (pending && !*running) {
      *running = true;
      spawner.spawn(render_pages_task(app, running));
    }
  });
  return app;
}

}  // namespace marlinde::state
