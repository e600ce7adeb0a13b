/*
 * Hosts the print dialog and runs its print action. `CommonDialog` reads the app state and
 * platform from context, builds the print and close callbacks, and mounts `PrintDialog` only while
 * the panels' `show_print_dialog` flag is set. A print passes through `collect_page_svgs`, then
 * `print_document_html`, then `print_document`, which hands the HTML to the platform's print
 * window and spawns `report_print_result` to await the outcome. Any failure along the way becomes
 * a "print_failed" notice, and `print_document` clears the dialog's flag whether or not the print
 * started.
 */
#include "marlinde/components/common_dialog/common_dialog.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "marlinde/components/page_resources.h"
#include "marlinde/components/print/print_dialog.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/render_page.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::common_dialog {

namespace {

// Every print error reaches the message area under the one key "print_failed"; the failure's
// reason or detail travels inside the notice.
void report_failure(const state::AppState& app, state::Failure failure) {
  app.show_notice(state::Notice::failed("print_failed", std::move(failure)));
}

}  // namespace

void close_print_dialog(const state::AppState& app) { app.panels.write()->show_print_dialog = false; }

std::expected<ChosenPages, state::Failure> collect_page_svgs(const state::AppState& app,
                                                             const print::PrintRange& range) {
  std::vector<std::shared_ptr<const std::string>> svgs;
  std::vector<std::size_t> chosen;
  ChosenPages collected;
  state::EditorHandle editor;
  {
    // The page views and the session are read only inside this block, so whatever those reads hold
    // ends before the editor is locked and pages are rendered below; the shared_ptr copies in
    // `svgs` keep each chosen page's SVG alive past the block.
    const auto views = app.pages.read();
    collected.total = views->size();
    // Positions are 0-based indices into the page views, in page order; with no document `total`
    // is 0.
    chosen = print::selected_pages(range, collected.total, app.current_page.get());
    // A null entry is a view with no SVG text yet; the loop below renders it from the editor.
    for (const std::size_t position : chosen) svgs.push_back((*views)[position].svg);
    editor = app.session.read()->editor;
  }
  // The empty choice is tested before the editor, so with no document the user sees
  // "nothing_to_print" rather than "no_document".
  if (chosen.empty()) return std::unexpected(state::Failure{.reason = lang::Message{.key = "nothing_to_print"}});
  if (!editor) return std::unexpected(state::Failure{.reason = lang::Message{.key = "no_document"}});
  auto lock = state::lock_editor(*editor);
  if (!lock) return std::unexpected(state::Failure{.detail = std::move(lock.error())});
  // Collects the definitions that renders add; it is handed to `add_page_resources` on both the
  // failure and the success path, so definitions from pages rendered before a failure still reach
  // the state.
  std::string added;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (!svgs[i]) {
      // The result goes only into the local `svgs`; the page views in the state keep their null
      // SVG.
      auto view = state::render_page_svg(*editor, chosen[i], added);
      if (!view) {
        state::add_page_resources(app, std::move(added));
        // The page as the user counts it; why in the library's words.
        return std::unexpected(state::Failure{
            .reason = lang::Message{.key = "page_unreadable", .values = {{"page", std::to_string(chosen[i] + 1)}}},
            .detail = std::move(view.error())});
      }
      svgs[i] = std::move(view->svg);
    }
    // Numbers count from 1: position 2 prints as page 3.
    collected.pages.push_back({.number = chosen[i] + 1, .svg = *svgs[i]});
  }
  // The print view is a document of its own: it gets every definition.
  collected.resources = editor->resources.all();
  state::add_page_resources(app, std::move(added));
  return collected;
}

std::expected<std::string, state::Failure> print_document_html(const state::AppState& app,
                                                               const print::PrintSettings& settings,
                                                               const print::Clock& now) {
  // On success `chosen->pages` is never empty, so `front()` below always has a page.
  auto chosen = collect_page_svgs(app, settings.range);
  if (!chosen) return std::unexpected(std::move(chosen.error()));
  const lang::TextFunction t = lang::text_function(app.language.get());
  std::string body = page_resources_block(chosen->resources);
  // The current page is printed as bare SVG with no header block; every other range gets numbered
  // blocks against the document's total.
  if (settings.range.kind == print::PrintRange::Kind::CurrentPage) {
    body += chosen->pages.front().svg;
  } else {
    body += print::build_pages_html(t, chosen->pages, chosen->total, now);
  }
  return print::build_print_html(body, settings, t("print_title"));
}

webui::Task report_print_result(state::AppState app, webui::Future<state::PrintResult> printing) {
  // The coroutine holds its own copy of `app`, because parameters passed by value live in the
  // coroutine frame; the caller may return before the print ends.
  const state::PrintResult result = co_await printing;
  // A cancelled print is not an error value, so it shows nothing.
  if (!result) report_failure(app, result.error());
}

void print_document(const state::AppState& app, const state::PlatformHandle& platform, const webui::Spawner& spawner,
                    const print::PrintSettings& settings) {
  auto html = print_document_html(app, settings);
  if (html) {
    const lang::TextFunction t = lang::text_function(app.language.get());
    auto printing =
        print::open_print_window(platform, std::move(*html), settings, t("print_title"), app.session.read()->file);
    spawner.spawn(report_print_result(app, std::move(printing)));
  } else {
    report_failure(app, std::move(html.error()));
  }
  // Runs on both branches; the print's own outcome arrives later through the spawned task.
  close_print_dialog(app);
}

webui::Callback<print::PrintSettings> make_print_callback(webui::Scope& cx, const state::AppState& app,
                                                         const state::PlatformHandle& platform) {
  // The print's end is awaited by the calling component (the dialog host),
  // which outlives the dialog.
  return webui::use_callback<print::PrintSettings>(
      cx, [app, platform, spawner = cx.spawner()](print::PrintSettings settings) {
        print_document(app, platform, spawner, settings);
      });
}

webui::Callback<> make_close_callback(webui::Scope& cx, const state::AppState& app) {
  return webui::use_callback<>(cx, [app] { close_print_dialog(app); });
}

webui::Node CommonDialog(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const auto platform = webui::use_context<state::PlatformHandle>(cx);
  const auto on_print = make_print_callback(cx, app, platform);
  const auto on_close = make_close_callback(cx, app);

  // Closed, the host wakes for the dialog's flag alone.
  if (!webui::use_memo(cx, [app] { return app.panels.read()->show_print_dialog; }).get()) return webui::Node();
  const std::size_t current_page = app.current_page.get();
  const std::size_t total_pages = app.page_count.get();
  return webui::component(print::PrintDialog, print::PrintDialogProps{.total_pages = total_pages,
                                                                      .current_page = current_page,
                                                                      .on_print = on_print,
                                                                      .on_close = on_close});
}

}  // namespace marlinde::common_dialog
