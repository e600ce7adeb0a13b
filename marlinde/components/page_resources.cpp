#include "marlinde/components/page_resources.h"

#include <utility>
#include <vector>

#include "marlinde/state/app_state.h"
#include "webui/hooks.h"

namespace marlinde {

webui::Node PageResources(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  std::vector<webui::Node> blocks;
  {
    const auto texts = app.page_resources.read();
    blocks.reserve(texts->size());
    // Keyed by position: what the renderer hands out later comes after, so
    // a new text is one insertion and the others stay in the view.
    for (std::size_t i = 0; i < texts->size(); ++i) {
      blocks.push_back(webui::el("div").key(std::to_string(i)).inner_html(*(*texts)[i]));
    }
  }
  return webui::el("div")
      .attr("class", "page-resources")
      .attr("style", std::string(kPageResourcesStyle))
      .children(std::move(blocks));
}

std::string page_resources_block(std::string_view definitions) {
  if (definitions.empty()) return {};
  std::string block = "<div class=\"page-resources\" style=\"";
  block += kPageResourcesStyle;
  block += "\">";
  block += definitions;
  block += "</div>\n";
  return block;
}

}  // namespace marlinde
