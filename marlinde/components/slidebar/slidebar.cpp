#include "marlinde/components/slidebar/slidebar.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "marlinde/components/page_commands.h"
#include "marlinde/state/page_queue.h"
#include "marlinde/state/translation.h"
#include "tessaly/types/number.h"
#include "webui/hooks.h"

namespace marlinde::slidebar {

namespace {

// A thumbnail's height besides its preview's content, pixels: its borders
// (2 + 2) and paddings (8 + 8), the preview's borders (1 + 1), the label's
// margin (6) and line (14), and the margin below it (8).
constexpr double kThumbnailFrame = 50;
// How much narrower a preview's content is than the list inside its
// padding, pixels: the thumbnail's borders and paddings and the preview's
// borders on both sides (every box is sized with its borders).
constexpr double kPreviewInset = 22;

std::string number(double value) {
  std::string text;
  tessaly::text::append_number(text, value);
  return text;
}

// The room the thumbnails of pages [first, end) take, for the block that
// stands in for them: as high as they are, since the shapes of their pages
// and the list's width decide it (a padding's percentage is of the width),
// so that nothing moves when the block fills in or empties.
std::string block_room(const std::vector<state::PageView>& views, std::size_t first, std::size_t end) {
  double aspects = 0;
  for (std::size_t page = first; page < end; ++page) aspects += views[page].aspect;
  return "box-sizing: content-box; height: " + number(kThumbnailFrame * static_cast<double>(end - first)) +
         "px; padding-top: calc(" + number(aspects * 100) + "% - " + number(aspects * kPreviewInset) + "px)";
}

// Notes whether block `block` (pages [first, end)) shows; once it does
// not, neither do its thumbnails, which go with it.
void note_block_shown(const state::AppState& app, const webui::Signal<std::set<std::size_t>>& shown_blocks,
                      std::size_t block, std::size_t first, std::size_t end, bool shown) {
  if (shown_blocks.read()->contains(block) != shown) {
    auto blocks = shown_blocks.write();
    if (shown) {
      blocks->insert(block);
    } else {
      blocks->erase(block);
    }
  }
  if (!shown) {
    for (std::size_t page = first; page < end; ++page) state::note_thumbnail_shown(app, page, false);
  }
}

}  // namespace

webui::Node render_thumbnail(const state::AppState& app, std::size_t position, const state::PageView& view,
                             std::size_t current_page, lang::TextFunction t) {
  // The whole page, scaled to the thumbnail's width (the stylesheet sizes
  // the SVG inside): its height follows the page's shape, before it is
  // rendered too. Only a thumbnail that shows draws its page: the web view
  // pays for every page it draws, on screen or not, about as much as for
  // the page in the viewer, while a held page whose thumbnail is scrolled
  // away would show nobody anything.
  const std::string* const svg =
      app.thumbnails_in_view.read()->contains(position) ? view.shown().get() : nullptr;
  webui::Node preview =
      svg ? webui::el("div")
                .attr("class", "thumbnail-preview")
                .attr("style", "width: 100%; overflow: hidden; border: 1px solid #eee; border-radius: 4px")
                .inner_html(*svg)
          : webui::el("div")
                .attr("style", "width: 100%; overflow: hidden; border: 1px solid #eee; border-radius: 4px; "
                               "background: #f9fafb; color: #9ca3af; font-size: 12px")
                .child(webui::el("div")
                           .attr("style", "aspect-ratio: 1 / " + number(view.aspect) +
                                              "; display: flex; align-items: center; justify-content: center")
                           .child(webui::text(view.error ? "\u26A0\uFE0F" : t("page_loading"))));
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
                 .attr("style", "margin-top: 6px; font-size: 11px; line-height: 14px; text-align: center")
                 .child(webui::text(t("page") + " " + std::to_string(position + 1))));
}

webui::Node Sidebar(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  // The blocks of thumbnails that show in the sidebar, as the web view tells.
  const auto shown_blocks = webui::use_signal(cx, std::set<std::size_t>{});
  const bool shown = webui::use_memo(cx, [app] { return app.panels.read()->show_sidebar; }).get();
  if (!shown) return webui::el("div").attr("class", "sidebar-container hidden");

  // Thumbnails are made only for the blocks that show and the block of the
  // current page: a long document costs a few blocks, not a thumbnail per
  // page. Every other block is an empty box as high as its thumbnails.
  std::vector<webui::Node> blocks;
  std::size_t page_count = 0;
  {
    const std::size_t current_page = app.current_page.get();
    const std::set<std::size_t> showing = shown_blocks.get();
    const auto views = app.pages.read();
    page_count = views->size();
    blocks.reserve((page_count + kThumbnailBlock - 1) / kThumbnailBlock);
    for (std::size_t first = 0; first < page_count; first += kThumbnailBlock) {
      const std::size_t block = first / kThumbnailBlock;
      const std::size_t end = std::min(first + kThumbnailBlock, page_count);
      webui::Node node = webui::el("div").attr("class", "thumbnail-block").key("block-" + std::to_string(block));
      node.on("inview", [app, shown_blocks, block, first, end](const webui::Event& event) {
        note_block_shown(app, shown_blocks, block, first, end, event.in_view);
      });
      if (showing.contains(block) || current_page / kThumbnailBlock == block) {
        for (std::size_t i = first; i < end; ++i) node.child(render_thumbnail(app, i, (*views)[i], current_page, t));
      } else {
        node.attr("style", block_room(*views, first, end));
      }
      blocks.push_back(std::move(node));
    }
  }
  auto on_add_page = [app](const webui::Event&) { app.add_page(); };
  auto on_delete_page = [app](const webui::Event&) { delete_current_page_unless_last(app); };
  return webui::el("div")
      .attr("class", "sidebar")
      .attr("style", "width: 200px; background: #f9fafb; border-right: 1px solid #e5e7eb; overflow-y: auto; "
                     "height: 100%")
      .child(webui::el("div").attr("class", "thumbnail-list").attr("style", "padding: 12px").children(
          std::move(blocks)))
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
