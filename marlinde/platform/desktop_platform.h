// File: platform/desktop_platform.h
//
// The platform services of the state over the desktop host: file reads on a
// GIO worker thread, GTK's native save dialog and questions, the window's
// closing, and printing through a web view of its own and GTK's print
// dialog.
//
//   webui::App& app = window.mount(webui::component(marlinde::App));
//   app.provide_root_context(state::PlatformHandle(
//       std::make_shared<DesktopPlatform>(window.desktop(), app.spawner())));
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "marlinde/state/platform.h"
#include "webui/host/desktop.h"
#include "webui/task.h"

namespace marlinde::platform {

// The largest package file read into memory.
inline constexpr std::uint64_t kMaxPackageFileBytes = 2ull << 30;  // 2 GiB

class DesktopPlatform final : public state::Platform {
 public:
  // `spawner` runs the task that hands the dialog's answer on; it belongs
  // to the app of the window that `desktop` shows dialogs over.
  DesktopPlatform(webui::host::Desktop desktop, webui::Spawner spawner)
      : desktop_(std::move(desktop)), spawner_(std::move(spawner)) {}

  // DesktopPlatform::read_file()
  //
  // The whole file, read off the UI thread; a file that cannot be opened
  // or read, is no regular file or is over `kMaxPackageFileBytes` gives the
  // system's (or the host's) error text.
  webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> read_file(
      std::filesystem::path path) override;

  // DesktopPlatform::choose_save_path()
  //
  // The native save dialog with the "OFD 文件" filter, in the suggested
  // folder with the suggested name, answered with the native path the user
  // chose.
  webui::Future<std::optional<std::filesystem::path>> choose_save_path(state::SaveSuggestion suggested) override;

  // A GTK message dialog over the window, one button per answer.
  webui::Future<std::size_t> ask(state::Question question) override;
  void guard_close(std::function<bool()> may_close) override { desktop_.guard_close(std::move(may_close)); }
  void close_window() override { desktop_.close_window(); }
  // DesktopPlatform::print()
  //
  // The host's isolated print view (webui/host/print_view.h) with the
  // job's page setup; the print dialog's step goes through the window's
  // dialogs.
  webui::Future<state::PrintResult> print(state::PrintJob job) override;

 private:
  webui::host::Desktop desktop_;
  webui::Spawner spawner_;
};

}  // namespace marlinde::platform
