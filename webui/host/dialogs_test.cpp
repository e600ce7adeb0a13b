// Dialog requests: accept lists, extension patterns, and the save dialog and
// questions awaited by a task through `Desktop` (headless, with scripted
// answers); the window hooks of `Desktop`.
#include "webui/host/dialogs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "webui/host/desktop.h"
#include "webui/host/native_dialogs.h"
#include "webui/host/testing/scripted_dialogs.h"
#include "webui/testing/harness.h"

namespace webui::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ParseAccept, SplitsTrimsAndLowerCases) {
  EXPECT_THAT(parse_accept(".ofd"), ElementsAre(".ofd"));
  EXPECT_THAT(parse_accept(" .OFD , application/PDF,,image/* "), ElementsAre(".ofd", "application/pdf", "image/*"));
  EXPECT_THAT(parse_accept(""), IsEmpty());
  EXPECT_THAT(parse_accept(" , "), IsEmpty());
}

TEST(ExtensionPattern, MatchesAnyLetterCase) {
  EXPECT_EQ(extension_pattern(".ofd"), "*.[oO][fF][dD]");
  EXPECT_EQ(extension_pattern(".mp4"), "*.[mM][pP]4");
}

Task save_as(Desktop desktop, std::string title, std::shared_ptr<std::vector<std::optional<std::string>>> answers) {
  const SaveRequest request{.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = title + ".ofd"};
  for (int i = 0; i < 2; ++i) {
    std::optional<std::string> path = co_await desktop.save_dialog(request);
    answers->push_back(std::move(path));
  }
}

TEST(Desktop, ASaveDialogIsAwaitedByATask) {
  auto dialogs = std::make_shared<testing::ScriptedDialogs>();
  dialogs->answer_save("/tmp/out/\xff\xfe.ofd");  // native names need not be UTF-8
  dialogs->answer_save(std::nullopt);              // cancelled
  webui::testing::Harness h{Node()};
  h.settle();
  auto answers = std::make_shared<std::vector<std::optional<std::string>>>();
  h.app().spawner().spawn(save_as(Desktop(dialogs), "report", answers));
  h.settle();
  EXPECT_THAT(*answers, ElementsAre(std::optional<std::string>("/tmp/out/\xff\xfe.ofd"), std::nullopt));
  ASSERT_EQ(dialogs->save_requests().size(), 2u);
  EXPECT_EQ(dialogs->save_requests()[0],
            (SaveRequest{.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = "report.ofd"}));
}

Task ask_twice(Desktop desktop, std::shared_ptr<std::vector<std::size_t>> answers) {
  const QuestionRequest request{.message = "Save?", .answers = {"Save", "Discard", "Cancel"}, .cancel_answer = 2};
  for (int i = 0; i < 2; ++i) {
    const std::size_t answer = co_await desktop.ask(request);
    answers->push_back(answer);
  }
}

TEST(Desktop, AQuestionIsAwaitedByATaskAndUnansweredIsCancelled) {
  auto dialogs = std::make_shared<testing::ScriptedDialogs>();
  dialogs->answer_question(1);
  webui::testing::Harness h{Node()};
  h.settle();
  auto answers = std::make_shared<std::vector<std::size_t>>();
  h.app().spawner().spawn(ask_twice(Desktop(dialogs), answers));
  h.settle();
  EXPECT_THAT(*answers, ElementsAre(1u, 2u));
  ASSERT_EQ(dialogs->question_requests().size(), 2u);
  EXPECT_EQ(dialogs->question_requests()[0].message, "Save?");
}

TEST(Desktop, WindowHooksReachTheWindowAndDoNothingWithoutOne) {
  int closed = 0;
  std::function<bool()> guard;
  const Desktop desktop(std::make_shared<testing::ScriptedDialogs>(),
                        WindowHooks{.close = [&closed] { ++closed; },
                                    .guard_close = [&guard](std::function<bool()> g) { guard = std::move(g); }});
  desktop.guard_close([] { return false; });
  ASSERT_TRUE(guard);
  EXPECT_FALSE(guard());
  desktop.close_window();
  EXPECT_EQ(closed, 1);
  const Desktop headless(std::make_shared<testing::ScriptedDialogs>());
  headless.guard_close([] { return true; });
  headless.close_window();
}

}  // namespace
}  // namespace webui::host
