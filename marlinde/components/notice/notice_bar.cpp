#include "marlinde/components/notice/notice_bar.h"

#include <optional>
#include <string>

#include "marlinde/state/app_state.h"
#include "marlinde/state/translation.h"
#include "webui/hooks.h"

namespace marlinde::notice {

webui::Node NoticeBar(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  const std::optional<state::Notice> notice = app.notice.get();
  if (!notice) return webui::Node();

  const bool error = notice->kind == state::NoticeKind::Error;
  std::string line = t(notice->key);
  if (notice->reason) line += ": " + t(*notice->reason);
  if (!notice->detail.empty()) line += ": " + notice->detail;
  const std::string colours = error ? "background: #fef2f2; color: #991b1b; border-bottom: 1px solid #fecaca;"
                                    : "background: #f0fdf4; color: #166534; border-bottom: 1px solid #bbf7d0;";
  return webui::el("div")
      .attr("class", error ? "notice-bar notice-error" : "notice-bar notice-success")
      .attr("role", error ? "alert" : "status")
      .attr("style", "display: flex; flex-shrink: 0; align-items: center; gap: 12px; padding: 6px 12px; font-size: 14px; " + colours)
      .child(webui::el("span")
                 .attr("class", "notice-text")
                 .attr("style", "flex: 1; overflow-wrap: anywhere;")
                 .child(webui::text(std::move(line))))
      .child(webui::el("button")
                 .attr("class", "notice-dismiss")
                 .attr("title", t("dismiss"))
                 .attr("aria-label", t("dismiss"))
                 .attr("style", "border: none; background: transparent; color: inherit; font-size: 16px; "
                                "cursor: pointer; padding: 0 4px;")
                 .on("click", [app](const webui::Event&) { app.dismiss_notice(); })
                 .child(webui::text("\u00D7")));
}

}  // namespace marlinde::notice
