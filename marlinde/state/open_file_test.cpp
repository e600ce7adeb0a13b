// The toolbar's file-open coroutine.
#include "marlinde/state/open_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "marlinde/state/test_support.h"
#include "marlinde/state/unsaved_changes.h"
#include "webui/channel.h"
#include "webui/hooks.h"

namespace marlinde::toolbar {
namespace {

using state::testing::capture;
using state::testing::lines_starting_with;
using state::testing::FakePlatform;
using state::testing::make_package;
using state::testing::TempDir;
using state::testing::TestApp;
using state::testing::write_file;

// The toolbar's part: starts the coroutine at the first render and hands
// the test its sending end.
struct Opener {
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
  std::optional<webui::Coroutine<std::filesystem::path>> send;
  webui::testing::Body body = [this](webui::Scope& cx) {
    const state::AppState app = webui::use_context<state::AppState>(cx);
    send = webui::use_coroutine<std::filesystem::path>(
        cx, [app, platform = state::PlatformHandle(platform),
             spawner = cx.spawner()](webui::Receiver<std::filesystem::path> paths) {
          return open_file_coroutine(std::move(paths), app, platform, spawner);
        });
    return webui::el("nav");
  };
};

// The coroutine's own lines of `text` (the loader writes its own too).
std::string own_lines(const std::string& text) {
  return lines_starting_with(text, {"Loading file: ", "Successfully loaded document: ", "Failed to load document: "});
}

class OpenFileCoroutine : public ::testing::Test {
 protected:
  // Sends the paths, runs the coroutine until it waits again; what it
  // printed.
  state::testing::Output open(const std::vector<std::filesystem::path>& paths) {
    auto output = capture([&] {
      for (const auto& path : paths) opener.send->send(path);
      t.settle();
    });
    return {own_lines(output.out), own_lines(output.err)};
  }

  TempDir dir;
  Opener opener;
  TestApp t{[this] { return webui::testing::staged<1>(opener.body); }};
};

TEST_F(OpenFileCoroutine, LoadsAnOfdFile) {
  const auto path = dir / "x.ofd";
  write_file(path, make_package({.title = "From disk"}));
  const auto output = open({path});
  EXPECT_EQ(output.out, "Loading file: " + path.native() + "\nSuccessfully loaded document: " + path.native() + "\n");
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(t.app().document.get().title, "From disk");
  EXPECT_EQ(opener.platform->reads, std::vector<std::filesystem::path>{path});
}

// The document remembers its file where it stands, so that the save
// dialog starts beside it however the path was written.
TEST_F(OpenFileCoroutine, TheDocumentKnowsItsFileWhereItStands) {
  const auto path = dir / "x.ofd";
  write_file(path, make_package({.title = "From disk"}));
  open({std::filesystem::relative(path)});
  EXPECT_EQ(t.app().session.get().file, path);
}

TEST_F(OpenFileCoroutine, ReportsMissingFilesAndOtherExtensionsWithoutReadingThem) {
  const auto bytes = make_package({});
  for (const char* name : {"Report.OFD", "report.ofd.bak", ".ofd", "ofd", "report.ofd."}) write_file(dir / name, bytes);
  const std::vector<std::filesystem::path> paths = {dir / "Report.OFD", dir / "report.ofd.bak", dir / ".ofd",
                                                    dir / "ofd", dir / "report.ofd.", dir / "missing.ofd"};
  for (const auto& path : paths) {
    const auto output = open({path});
    const bool missing = path.filename() == "missing.ofd";
    const std::string why =
        missing ? "Failed to open file: No such file or directory" : "The file name does not end in .ofd";
    EXPECT_EQ(output.out, "") << path;
    EXPECT_EQ(output.err, "Failed to load document: " + why + "\n") << path;
    // The window says why in the user's language: the system's words for a
    // missing file, the table's for a name.
    const state::Notice expected =
        missing ? state::Notice{.kind = state::NoticeKind::Error,
                                .key = "load_failed",
                                .detail = "missing.ofd: No such file or directory"}
                : state::Notice{.kind = state::NoticeKind::Error,
                                .key = "load_failed",
                                .detail = path.filename().string(),
                                .reason = lang::Message{.key = "not_an_ofd_name"}};
    EXPECT_EQ(t.app().ui.get().notice, expected) << path;
  }
  EXPECT_TRUE(opener.platform->reads.empty());
  EXPECT_EQ(t.app().document.get().editor, nullptr);
}

TEST_F(OpenFileCoroutine, AFailedLoadKeepsTheOpenDocumentAndTheNextOpenClearsTheNotice) {
  const auto good = dir / "good.ofd";
  const auto corrupt = dir / "corrupt.ofd";
  write_file(good, make_package({.title = "Good"}));
  write_file(corrupt, {'P', 'K', 3, 4});
  open({good});
  const auto output = open({corrupt});
  EXPECT_TRUE(output.err.starts_with("Failed to load document: Failed to parse OFD document: ZIP archive error: "));
  EXPECT_EQ(t.app().document.get().title, "Good");
  const auto notice = t.app().ui.get().notice;
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->key, "load_failed");
  EXPECT_TRUE(notice->detail.starts_with("corrupt.ofd: ZIP archive error: "))
      << notice->detail;
  open({good});
  EXPECT_EQ(t.app().ui.get().notice, std::nullopt);
}

TEST_F(OpenFileCoroutine, UnsavedChangesAreAskedAboutBeforeAnotherDocumentReplacesThem) {
  const auto first = dir / "first.ofd";
  const auto second = dir / "second.ofd";
  write_file(first, make_package({.title = "First"}));
  write_file(second, make_package({.title = "Second"}));
  open({first});
  capture([&] {
    t.app().add_page();
    t.settle();
  });
  opener.platform->answers = {state::kKeepEditing};
  auto output = open({second});
  EXPECT_EQ(output.out + output.err, "") << "cancelled: nothing read or printed";
  EXPECT_EQ(opener.platform->questions.size(), 1u);
  EXPECT_EQ(t.app().document.get().title, "First");
  EXPECT_EQ(t.app().document.get().page_count, 2u);

  opener.platform->answers = {state::kDiscardChanges};
  output = open({second});
  EXPECT_EQ(output.out,
            "Loading file: " + second.native() + "\nSuccessfully loaded document: " + second.native() + "\n");
  EXPECT_EQ(opener.platform->questions.size(), 2u);
  EXPECT_EQ(t.app().document.get().title, "Second");

  // Nothing changed in "Second": no question.
  open({first});
  EXPECT_EQ(opener.platform->questions.size(), 2u);
  EXPECT_EQ(t.app().document.get().title, "First");
}

TEST_F(OpenFileCoroutine, ReportsAFileThatDoesNotOpenOrRead) {
  // A socket exists but cannot be opened as a file, even by root.
  const auto socket_path = dir / "socket.ofd";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const auto unreadable = dir / "unreadable.ofd";
  write_file(unreadable, make_package({}));
  opener.platform->read_errors[unreadable] = "Input/output error";

  const auto corrupt = dir / "corrupt.ofd";
  write_file(corrupt, {'P', 'K', 3, 4});

  const auto output = open({socket_path, unreadable, corrupt});
  ::close(fd);
  EXPECT_EQ(output.out, "Loading file: " + socket_path.native() + "\nLoading file: " + unreadable.native() +
                            "\nLoading file: " + corrupt.native() + "\n");
  const std::string lines = output.err;
  EXPECT_TRUE(lines.starts_with("Failed to load document: Failed to open file: No such device or address\n"
                                "Failed to load document: Failed to read file: Input/output error\n"
                                "Failed to load document: Failed to parse OFD document: ZIP archive error: "))
      << lines;
  EXPECT_EQ(t.app().document.get().editor, nullptr);
}

TEST_F(OpenFileCoroutine, LoadsPathsOneAfterTheOther) {
  const auto first = dir / "first.ofd";
  const auto second = dir / "second.ofd";
  write_file(first, make_package({.title = "First"}));
  write_file(second, make_package({.title = "Second", .pages = {{}, {}}}));
  const auto output = open({first, second});
  EXPECT_EQ(output.out, "Loading file: " + first.native() + "\nSuccessfully loaded document: " + first.native() +
                            "\nLoading file: " + second.native() + "\nSuccessfully loaded document: " +
                            second.native() + "\n");
  EXPECT_EQ(t.app().document.get().title, "Second");
  EXPECT_EQ(t.app().document.get().page_count, 2u);
}

TEST_F(OpenFileCoroutine, KeepsTheNativeBytesOfAPath) {
  // Not UTF-8: the path must reach the read as it was given.
  const std::filesystem::path path = dir.path() / std::string("\xC8\xFD\xB2\xE2.ofd");
  write_file(path, make_package({.title = "GBK name"}));
  const auto output = open({path});
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(t.app().document.get().title, "GBK name");
  ASSERT_EQ(opener.platform->reads.size(), 1u);
  EXPECT_EQ(opener.platform->reads[0].native(), path.native());
}

}  // namespace
}  // namespace marlinde::toolbar
