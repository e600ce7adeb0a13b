#include "marlinde/state/reports.h"

#include <iostream>
#include <string>

#include "marlinde/state/messages.h"

namespace marlinde::state {

std::string notice_file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return name.empty() ? path.string() : name.string();
}

void report_load_failure(const AppState& app, const std::filesystem::path& path, std::string_view error) {
  std::cerr << messages::kLoadFailed << error << std::endl;
  app.show_notice({.kind = NoticeKind::Error,
                   .key = "load_failed",
                   .detail = notice_file_name(path) + ": " + std::string(error)});
}

void report_save(const AppState& app, const std::filesystem::path& path, const ActionResult& result) {
  if (result) {
    std::cout << messages::kSaveCommandSucceeded << path.string() << std::endl;
    app.show_notice({.kind = NoticeKind::Success, .key = "save_success", .detail = notice_file_name(path)});
  } else {
    std::cerr << messages::kSaveCommandFailed << result.error() << std::endl;
    app.show_notice({.kind = NoticeKind::Error,
                     .key = "save_failed",
                     .detail = notice_file_name(path) + ": " + result.error()});
  }
}

}  // namespace marlinde::state
