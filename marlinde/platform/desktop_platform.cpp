#include "marlinde/platform/desktop_platform.h"

#include <utility>

#include "webui/host/file_read.h"

namespace marlinde::platform {

namespace {

using SaveAnswer = std::optional<std::filesystem::path>;

webui::Task forward_save_answer(webui::host::Desktop desktop, webui::host::SaveRequest request,
                                webui::Completer<SaveAnswer> answer) {
  // Named before the co_await: g++ 12 mishandles temporaries with
  // destructors inside a co_await expression.
  auto dialog = desktop.save_dialog(std::move(request));
  std::optional<std::string> chosen = co_await dialog;
  // The native name as the system gave it, never turned into display text.
  answer.complete(chosen ? SaveAnswer(std::filesystem::path(std::move(*chosen))) : SaveAnswer());
}

}  // namespace

webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> DesktopPlatform::read_file(
    std::filesystem::path path) {
  return webui::host::read_file(path.native(), kMaxPackageFileBytes);
}

webui::Future<SaveAnswer> DesktopPlatform::choose_save_path(std::string suggested_name) {
  auto [future, completer] = webui::make_future<SaveAnswer>();
  webui::host::SaveRequest request;
  request.filter_name = std::string(state::kSaveFilterName);
  request.pattern = std::string(state::kSaveFilterPattern);
  request.suggested_name = std::move(suggested_name);
  spawner_.spawn(forward_save_answer(desktop_, std::move(request), completer));
  return future;
}

webui::Future<std::size_t> DesktopPlatform::ask(state::Question question) {
  webui::host::QuestionRequest request;
  request.message = std::move(question.message);
  request.detail = std::move(question.detail);
  request.answers = std::move(question.answers);
  request.cancel_answer = question.cancel_answer;
  return desktop_.ask(std::move(request));
}

}  // namespace marlinde::platform
