// The application end to end: the sample, the controls, saving, the open
// button, a corrupt file, a real invoice, and a real document with
// pictures and embedded fonts.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "marlinde/app_window_fixture.h"
#include "marlinde/platform/launch.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "webui/host/window_fixture.h"

namespace marlinde {
namespace {

using Json = nlohmann::json;
namespace host = webui::host;
using testing::AppWindowTest;
using testing::kInvoice;
using testing::kSample;
using testing::output_path;

TEST_F(AppWindowTest, ShowsTheSampleAndFollowsTheControls) {
  start({kSample});
  GtkWindow* gtk_window = window_->gtk_window();
  EXPECT_STREQ(gtk_window_get_title(gtk_window), "Marlinde");
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(gtk_window)), GTK_WIDGET(window_->web_view())) << "no menu bar";

  ASSERT_TRUE(page_shown());
  EXPECT_EQ(indicator(), "1 / 2");
  EXPECT_EQ(zoom_text(), "100%");
  EXPECT_NE(page_text().find("Marlinde sample"), std::string::npos);
  EXPECT_EQ(eval("return document.querySelectorAll('.thumbnail svg').length;"), 2);
  // The embedded font is the face the page's text is drawn in.
  EXPECT_TRUE(wait_until("document.fonts.check('12px \"DejaVu Sans\"')"));
  snapshot("app_window_sample.png");

  // Next page.
  page_->click(".page-indicator + .nav-button");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 2'"));
  EXPECT_NE(page_text().find("Paths"), std::string::npos);
  EXPECT_EQ(eval("return document.querySelector('.thumbnail.selected').lastElementChild.textContent;"), "页 2");
  EXPECT_EQ(eval("return getComputedStyle(document.querySelector('.thumbnail.selected')).borderTopColor;"),
            "rgb(66, 153, 225)")
      << "the current page's thumbnail is marked on screen";

  // Zoom in and out: the text and the size of the page on screen follow.
  constexpr double kPadding = 40;
  const double height = laid_out_height();
  page_->click(".page-controls > div + .zoom-button + div + .zoom-button");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent "
                         "=== '125%'"));
  EXPECT_NEAR(laid_out_height() - kPadding, (height - kPadding) * 1.25, 3);
  page_->click("div[style=\"flex: 1;\"] + .zoom-button");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent "
                         "=== '100%'"));
  EXPECT_NEAR(laid_out_height(), height, 1);
  page_->click("div[style=\"flex: 1;\"] + .zoom-button");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent "
                         "=== '75%'"));
  EXPECT_EQ(eval("return getComputedStyle(document.querySelector('.page-content > div')).zoom;"), "0.75");

  // A thumbnail shows its page.
  page_->click(".thumbnail:first-child");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 2'"));
  EXPECT_NE(page_text().find("Marlinde sample"), std::string::npos);

  // The language switch, on the tools tab.
  click_text(".toolbar-tab-button", "工具");
  ASSERT_TRUE(wait_until("[...document.querySelectorAll('button')].some((b) => b.textContent.includes('切换语言'))"));
  click_text("button", "切换语言");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator + .nav-button').textContent === 'Next Page'"));
  EXPECT_EQ(eval("return document.querySelector('.page-controls > .nav-button').textContent;"), "Previous Page");
  page_->click(".zoom-reset-button");
  ASSERT_TRUE(wait_until("document.querySelector('.zoom-reset-button').textContent === 'Reset Zoom'"));
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent "
                         "=== '100%'"));
  snapshot("app_window_sample_english.png");
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

TEST_F(AppWindowTest, CtrlSSavesToTheChosenPathAndTheFileReopens) {
  const std::filesystem::path target = output_path("app_window_saved.ofd");
  std::filesystem::remove(target);
  dialogs_->answer_save(target.string());
  start({kSample});
  ASSERT_TRUE(page_shown());
  page_->click(".page-content > div");  // focuses the viewer
  ::testing::internal::CaptureStdout();
  page_->press_key(GDK_KEY_s, GDK_CONTROL_MASK);
  const bool written = host::testing::run_until([&] { return std::filesystem::exists(target); });
  host::testing::run_for(std::chrono::milliseconds(100));
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(written);
  EXPECT_NE(out.find("保存成功: " + target.string() + "\n"), std::string::npos) << out;
  ASSERT_EQ(dialogs_->save_requests().size(), 1u);
  // Beside the opened file, under its name.
  EXPECT_EQ(dialogs_->save_requests()[0],
            (host::SaveRequest{.filter_name = "OFD 文件",
                               .pattern = "*.ofd",
                               .suggested_name = "sample.ofd",
                               .folder = std::filesystem::absolute("marlinde/testdata").string()}));

  ::testing::internal::CaptureStdout();
  auto reopened = tessaly::document::LoadedDocument::load(tessaly::document::testing::read_file(target.string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reopened.has_value()) << reopened.error().display();
  EXPECT_EQ(reopened->page_count(), 2u);
  EXPECT_EQ(reopened->title(), "Marlinde sample");
  ASSERT_NE(reopened->page_annotation_at(0), nullptr);
  EXPECT_EQ(reopened->page_annotation_at(0)->annotations.size(), 1u);
}

TEST_F(AppWindowTest, TheOpenButtonLoadsTheChosenFile) {
  start({});
  EXPECT_TRUE(wait_until("document.querySelector('.no-page-content') !== null"));
  dialogs_->answer_open({std::filesystem::absolute(kSample).string()});
  page_->click("label");  // the label holds the hidden file input
  ASSERT_TRUE(page_shown());
  EXPECT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 2'"));
  EXPECT_NE(page_text().find("Marlinde sample"), std::string::npos);
  ASSERT_EQ(dialogs_->open_requests().size(), 1u);
  EXPECT_EQ(dialogs_->open_requests()[0].accept, std::vector<std::string>{".ofd"});
}

TEST_F(AppWindowTest, ACorruptFileOnTheCommandLineLeavesTheWindowWorking) {
  const std::filesystem::path corrupt = output_path("app_window_corrupt.ofd");
  std::ofstream(corrupt, std::ios::binary) << "PK\x03\x04 this is no package at all";
  ::testing::internal::CaptureStderr();
  start({corrupt.string()});
  // The placeholder stays; the notice and the line say why (the line is
  // written before the notice shows).
  const bool reported = wait_until("document.querySelector('.notice-bar.notice-error') !== null");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(reported);
  EXPECT_NE(err.find("Failed to load document: Failed to parse OFD document: ZIP archive error: "), std::string::npos)
      << err;
  EXPECT_TRUE(wait_until("document.querySelector('.no-page-content') !== null"));
  EXPECT_EQ(indicator(), "1 / 0");
  EXPECT_EQ(zoom_text(), "80%");
  page_->click(".page-controls > div + .zoom-button + div + .zoom-button");
  EXPECT_TRUE(wait_until("document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent "
                         "=== '105%'"));
  snapshot("app_window_corrupt.png");
}

TEST_F(AppWindowTest, ShowsARealInvoice) {
  if (!std::filesystem::exists(kInvoice)) GTEST_SKIP() << kInvoice << " is absent";
  start({kInvoice});
  ASSERT_TRUE(page_shown());
  EXPECT_EQ(indicator().rfind("1 / ", 0), 0u);
  EXPECT_EQ(zoom_text(), "100%");
  EXPECT_GT(eval("return document.querySelectorAll('.page-content svg text').length;").get<int>(), 10);
  snapshot("app_window_invoice.png");
}

// Pictures and embedded fonts reach the web view once: the pages and their
// thumbnails refer to one set of definitions, and every reference finds
// its definition.
TEST_F(AppWindowTest, PagesDrawTheirPicturesAndFontsFromOneSetOfDefinitions) {
  constexpr const char* kPictures = "../shared/corpus/ofdrw-converter__y.ofd";
  if (!std::filesystem::exists(kPictures)) GTEST_SKIP() << kPictures << " is absent";
  start({kPictures});
  ASSERT_TRUE(page_shown());
  // The thumbnails that show get their pages as well.
  ASSERT_TRUE(wait_until("document.querySelectorAll('.thumbnail-preview svg').length === 3"));
  EXPECT_EQ(eval("return document.querySelectorAll('.page-resources style').length;").get<int>(), 6)
      << "one @font-face per embedded font";
  EXPECT_GT(eval("return document.querySelectorAll('.page-resources image').length;").get<int>(), 0);
  EXPECT_EQ(eval("return [...document.querySelectorAll('.page-content svg, .thumbnail-preview svg')]"
                 ".filter((svg) => svg.outerHTML.includes(';base64,')).length;")
                .get<int>(),
            0)
      << "pages carry no data of their own";
  // Each picture a page uses is defined, and drawn at its size.
  EXPECT_EQ(eval("const uses = [...document.querySelectorAll('.page-content use, .thumbnail-preview use')];"
                 "return uses.length > 0 && uses.every((use) => {"
                 "  const target = document.getElementById((use.getAttribute('xlink:href') ||"
                 "                                          use.getAttribute('href')).slice(1));"
                 "  return target !== null && use.getBoundingClientRect().width > 0; });")
                .get<bool>(),
            true);
  snapshot("app_window_pictures.png");
}

// A long document: the sidebar makes the thumbnails of the blocks that show
// (and of the current page's), and a block is as high empty as filled, so
// the list neither grows nor jumps while it is scrolled.
TEST_F(AppWindowTest, ALongListOfThumbnailsScrollsAsIfEveryThumbnailWereThere) {
  std::vector<state::testing::PageSpec> pages(130, state::testing::PageSpec{.content = state::testing::paths_layer({"1"})});
  for (std::size_t i = 0; i < pages.size(); i += 7) pages[i].area = "0 0 297 210";  // landscape ones among them
  pages[60].area = "0 0 100 37";
  const std::string file = output_path("long_list.ofd");
  const std::vector<std::uint8_t> package = state::testing::make_package({.pages = pages});
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(package.data()), std::streamsize(package.size()));
  start({file});
  ASSERT_TRUE(page_shown());
  const std::string kBlocks = "document.querySelectorAll('.thumbnail-block')";
  ASSERT_EQ(eval("return " + kBlocks + ".length;"), 3);
  EXPECT_EQ(eval("return document.querySelectorAll('.thumbnail').length;"), 50) << "the first block alone";
  // Of those, only the thumbnails that show draw their pages.
  ASSERT_TRUE(wait_until("document.querySelectorAll('.thumbnail-preview').length >= 2"));
  EXPECT_TRUE(eval("const list = document.querySelector('.sidebar').getBoundingClientRect();"
                   "return [...document.querySelectorAll('.thumbnail-preview')].every((preview) => {"
                   "  const box = preview.getBoundingClientRect();"
                   "  return box.bottom > list.top && box.top < list.bottom; });")
                  .get<bool>());
  // The room a block takes in the list, to the next block or the list's
  // end (a filled block's last margin lies past its own box).
  const auto height = [&](int block) {
    return eval("const b = " + kBlocks + "[" + std::to_string(block) +
                "]; const list = b.parentElement; const end = b.nextElementSibling ?"
                " b.nextElementSibling.getBoundingClientRect().top : list.getBoundingClientRect().bottom -"
                " parseFloat(getComputedStyle(list).paddingBottom); return end - b.getBoundingClientRect().top;")
        .get<double>();
  };
  const auto thumbnails_in = [&](int block) {
    return "document.querySelectorAll('.thumbnail-block')[" + std::to_string(block) + "].children.length";
  };
  const double list = eval("return document.querySelector('.sidebar').scrollHeight;").get<double>();
  const double empty_second = height(1);
  const double empty_third = height(2);

  // Into the middle of the second block: it fills in, exactly as high.
  eval("const s = document.querySelector('.sidebar'); s.scrollTop = " + kBlocks + "[1].offsetTop + 2000; return 0;");
  ASSERT_TRUE(wait_until(thumbnails_in(1) + " === 50"));
  ASSERT_TRUE(wait_until("[...document.querySelectorAll('.thumbnail-block')[1].querySelectorAll('.thumbnail-preview')]"
                         ".length >= 2"))
      << "the thumbnails that show are rendered";
  EXPECT_NEAR(height(1), empty_second, 1);
  EXPECT_NEAR(eval("return document.querySelector('.sidebar').scrollHeight;").get<double>(), list, 1);
  snapshot("app_window_long_list.png");

  // The current page in the second block; the first block, scrolled away,
  // empties to its height, the third fills in to its.
  click_text(".thumbnail", "页 61");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '61 / 130'"));
  const double filled_first = height(0);
  eval("const s = document.querySelector('.sidebar'); s.scrollTop = s.scrollHeight; return 0;");
  ASSERT_TRUE(wait_until(thumbnails_in(0) + " === 0 && " + thumbnails_in(2) + " === 30"));
  EXPECT_NEAR(height(0), filled_first, 1);
  EXPECT_NEAR(height(2), empty_third, 1);
  EXPECT_NEAR(eval("return document.querySelector('.sidebar').scrollHeight;").get<double>(), list, 1);
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

}  // namespace
}  // namespace marlinde
