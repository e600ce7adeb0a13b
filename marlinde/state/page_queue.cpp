#include "marlinde/state/page_queue.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "marlinde/state/editor_lock.h"
#include "marlinde/state/render_page.h"

namespace marlinde::state {
namespace {

// The pages around the shown one that count as wanted after its
// neighbours: this many before it, the rest after.
constexpr std::size_t kBefore = 3;

}  // namespace

void note_thumbnail_shown(const AppState& app, std::size_t page, bool shown) {
  if (app.thumbnails_in_view.read()->contains(page) == shown) return;
  auto pages = app.thumbnails_in_view.write();
  if (shown) {
    pages->insert(page);
  } else {
    pages->erase(page);
  }
}

std::set<std::size_t> shown_thumbnails(const AppState& app) {
  if (!app.panels.read()->show_sidebar) return {};
  return app.thumbnails_in_view.get();
}

std::vector<std::size_t> wanted_pages(std::size_t current, std::size_t count,
                                      const std::set<std::size_t>& thumbnails) {
  std::vector<std::size_t> wanted;
  if (current >= count) return wanted;
  const auto add = [&](std::size_t page) {
    if (page < count && wanted.size() < kHeldPages && std::ranges::find(wanted, page) == wanted.end()) {
      wanted.push_back(page);
    }
  };
  add(current);
  add(current + 1);
  if (current > 0) add(current - 1);
  for (const std::size_t page : thumbnails) add(page);
  const std::size_t first = current > kBefore ? current - kBefore : 0;
  for (std::size_t page = first; page < count && wanted.size() < kHeldPages; ++page) add(page);
  // Near the end, the room left goes to the pages before.
  for (std::size_t page = first; page-- > 0 && wanted.size() < kHeldPages;) add(page);
  return wanted;
}

std::optional<std::size_t> next_page_to_render(const std::vector<PageView>& views, std::size_t current,
                                               const std::set<std::size_t>& thumbnails) {
  for (const std::size_t page : wanted_pages(current, views.size(), thumbnails)) {
    if (!views[page].svg && !views[page].error) return page;
  }
  return std::nullopt;
}

bool release_far_pages(std::vector<PageView>& views, std::size_t current,
                       const std::set<std::size_t>& thumbnails) {
  const std::vector<std::size_t> wanted = wanted_pages(current, views.size(), thumbnails);
  bool released = false;
  for (std::size_t page = 0; page < views.size(); ++page) {
    PageView& view = views[page];
    if ((view.svg || view.outdated) && std::ranges::find(wanted, page) == wanted.end()) {
      view.svg.reset();
      view.outdated.reset();
      released = true;
    }
  }
  return released;
}

webui::Task render_pages_task(AppState app, std::shared_ptr<bool> running) {
  *running = true;
  while (true) {
    // One page at a time, each once the page before it shows: the shown
    // page is not held up behind the others on its way into the view.
    co_await webui::view_caught_up();
    const EditorHandle shared = app.session.read()->editor;
    const std::size_t current = app.current_page.get();
    const std::set<std::size_t> thumbnails = shown_thumbnails(app);
    const std::optional<std::size_t> next = next_page_to_render(*app.pages.read(), current, thumbnails);
    if (!shared || !next) break;
    std::expected<PageView, std::string> rendered;
    std::string resources;
    {
      auto lock = lock_editor(*shared);
      if (!lock) break;
      rendered = render_page_svg(*shared, *next, resources);
    }
    add_page_resources(app, std::move(resources));
    {
      auto views = app.pages.write();
      if (*next < views->size()) take_rendering((*views)[*next], std::move(rendered));
      release_far_pages(*views, current, thumbnails);
    }
  }
  *running = false;
}

}  // namespace marlinde::state
