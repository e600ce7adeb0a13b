#include "marlinde/components/notice/notice_bar.h"

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::notice {
namespace {

using marlinde::testing::ComponentHarness;
using state::Notice;
using state::NoticeKind;

TEST(NoticeBar, ShowsTheNoticeInTheLanguageUntilDismissed) {
  ComponentHarness t([] { return webui::component(NoticeBar); });
  EXPECT_EQ(t.h().find({.cls = "notice-bar"}), nullptr) << "nothing while there is no notice";

  // Document text in the detail stays text.
  t.app().show_notice({.kind = NoticeKind::Error, .key = "load_failed", .detail = "<b>a.ofd</b>: ZIP archive error"});
  t.settle();
  const auto& bar = t.h().get({.cls = "notice-bar"});
  EXPECT_EQ(bar.attribute("class"), "notice-bar notice-error");
  EXPECT_EQ(bar.attribute("role"), "alert");
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(), "加载失败: <b>a.ofd</b>: ZIP archive error");
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).children.size(), 1u);

  t.app().language.set("en");
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(), "Load failed: <b>a.ofd</b>: ZIP archive error");

  // A later notice replaces it; a success without detail is the headline alone.
  t.app().show_notice({.kind = NoticeKind::Success, .key = "save_success"});
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "notice-bar"}).attribute("role"), "status");
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(), "Saved successfully");

  // The front end's own reason follows the language too; the words from
  // outside come after it as they stand.
  t.app().show_notice(state::Notice::failed(
      "print_failed", {.reason = lang::Message{.key = "page_unreadable", .values = {{"page", "3"}}},
                       .detail = "XML parsing error: bad"}));
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(),
            "Print failed: Page 3 cannot be shown: XML parsing error: bad");
  t.app().language.set("zh");
  t.settle();
  EXPECT_EQ(t.h().get({.cls = "notice-text"}).text_content(), "打印失败: 无法显示第 3 页: XML parsing error: bad");
  t.click({.cls = "notice-dismiss"});
  EXPECT_EQ(t.h().find({.cls = "notice-bar"}), nullptr);
  EXPECT_FALSE(t.app().ui.get().notice.has_value());
}

}  // namespace
}  // namespace marlinde::notice
