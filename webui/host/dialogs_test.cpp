// Dialog requests: accept lists, extension patterns, and the save dialog
// awaited by a task through `Desktop` (headless, with scripted answers).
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

}  // namespace
}  // namespace webui::host
