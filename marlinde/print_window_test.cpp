// The annotation panel and printing end to end, in the real window with
// real pointer and key input through the X server: the sample's annotation
// as a card, selecting, adding and deleting from the panel, and printing
// chosen pages on chosen paper into a PDF file (the print dialog's step
// answered by the test), read back with poppler and rendered to PNG.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "marlinde/app_window_fixture.h"
#include "marlinde/components/print/print_document.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "webui/host/testing/pdf_tools.h"
#include "webui/host/testing/x_input.h"

namespace marlinde {
namespace {

using Json = nlohmann::json;
namespace host = webui::host;
using host::testing::pdf_page_sizes_mm;
using host::testing::pdf_text;
using host::testing::pdf_words;
using testing::kSample;
using testing::output_path;

class PrintWindowTest : public testing::AppWindowTest {
 protected:
  // Asserts the page is shown before building the X input over *window_ and *page_; an ASSERT in
  // this helper returns only from it, so input_ stays null if the page never showed.
  void start_sample() {
    start({kSample});
    ASSERT_TRUE(page_shown());
    input_ = std::make_unique<host::testing::XInput>(*window_, *page_);
  }

  // input_ is reset ahead of the base fixture's tear-down, so the object built over its window and
  // page is gone before that tear-down runs.
  void TearDown() override {
    input_.reset();
    AppWindowTest::TearDown();
  }

  // Clicks, through the X server, the first element matching `selector`
  // whose text contains `text`.
  void x_click(const std::string& selector, const std::string& text = "") {
    // Selector and text go into the script as JSON strings, so quotes in them stay literal. With
    // the default empty text, includes("") matches the first element of the selector. The element
    // is scrolled into view first, and its centre is returned in viewport coordinates, which
    // click_at takes as they are.
    const Json centre = eval("const el = [...document.querySelectorAll(" + Json(selector).dump() +
                             ")].find((e) => e.textContent.includes(" + Json(text).dump() +
                             ")); if (!el) return null; el.scrollIntoView({block: 'nearest'});"
                             " const box = el.getBoundingClientRect();"
                             " return [box.left + box.width / 2, box.top + box.height / 2];");
    // A null result means no element matched; the helper stops here with both arguments in the
    // message, and no click is sent.
    ASSERT_TRUE(centre.is_array()) << selector << " with " << text;
    input_->click_at(centre[0].get<double>(), centre[1].get<double>());
  }

  // Both count the cards in page order; card_text expects an index below cards(), since the script
  // indexes the node list directly.
  int cards() { return eval("return document.querySelectorAll('.annotation-item').length;").get<int>(); }
  std::string card_text(int i) {
    return eval("return document.querySelectorAll('.annotation-item')[" + std::to_string(i) + "].innerText;");
  }

  // The toolbar button is found by the print label in its text, not by position.
  void open_print_dialog() {
    x_click(".toolbar-button", "打印");
    // Waiting for every animation to end keeps later clicks from landing on coordinates measured
    // while the box still moves.
    ASSERT_TRUE(wait_until("document.querySelector('.print-dialog') !== null"));
    // The box slides in; clicks wait until it stands still.
    ASSERT_TRUE(wait_until("document.getAnimations().length === 0"));
  }

  // Presses "打印" with the print answered by a PDF file at `pdf`, and waits
  // for the print's end.
  host::PrintResult print_to(const std::string& pdf) {
    // A file left from an earlier run is removed so that it cannot pass for this print's output.
    std::filesystem::remove(pdf);
    // The answer is set before the click, so the print step that the click starts gets this path.
    dialogs_->answer_print(pdf);
    // Only growth past this count shows that this print ended; an older recorded result cannot
    // satisfy the wait.
    const std::size_t before = recorder_.prints.size();
    x_click(".print-dialog button", "打印");
    EXPECT_TRUE(wait_until("document.querySelector('.print-dialog') === null")) << "the dialog closes";
    // Printing through the real pipeline can be slow, hence the 60-second limit; the dialog
    // closing comes first and is checked separately.
    EXPECT_TRUE(host::testing::run_until([&] { return recorder_.prints.size() > before; }, std::chrono::seconds(60)));
    if (recorder_.prints.size() > before) return recorder_.prints.back();
    // When no new result arrived in time, a failure with detail "none" is returned rather than a
    // stale result.
    return std::unexpected(host::PrintFailure{.detail = "none"});
  }

  // Types `text` into the number field at `index` of the dialog, in place
  // of what it holds.
  void type_in_number_field(int index, const std::string& text) {
    // The same centre computation as x_click, picked by index among the dialog's number inputs;
    // the index must exist, as nothing checks for null.
    const Json centre = eval("const el = document.querySelectorAll('.print-dialog input[type=number]')[" +
                             std::to_string(index) + "]; el.scrollIntoView({block: 'nearest'});"
                             " const box = el.getBoundingClientRect();"
                             " return [box.left + box.width / 2, box.top + box.height / 2];");
    input_->click_at(centre[0].get<double>(), centre[1].get<double>());
    // Typing waits for focus, since keys and clicks travel separately and keys sent early would
    // miss the field.
    ASSERT_TRUE(wait_until("document.activeElement === document.querySelectorAll('.print-dialog input[type=number]')[" +
                           std::to_string(index) + "]"));
    // Selecting the whole content first makes the typed text replace the old value instead of
    // joining it.
    input_->key("ctrl+a");
    input_->type(text);
    // An exact match on the value confirms that every key arrived before the next step reads the
    // field.
    ASSERT_TRUE(wait_until("document.querySelectorAll('.print-dialog input[type=number]')[" + std::to_string(index) +
                           "].value === " + Json(text).dump()));
  }

  // Null until start_sample creates it.
  std::unique_ptr<host::testing::XInput> input_;
};

// Hashes the print script with SHA-256, base64-encodes the 32-byte digest, checks it equals
// kPrintScriptDigest, then checks that kPrintPolicy carries that digest in the quoted 'sha256-…'
// source form of a Content Security Policy.
TEST(PrintScript, ThePolicyNamesTheScriptByItsDigest) {
  const std::string script(print::kPrintScript);
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  guint8 digest[32];
  // length passes in the buffer size and receives the count of bytes written.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  EXPECT_EQ(print::kPrintScriptDigest, encoded);
  g_free(encoded);
  EXPECT_NE(print::kPrintPolicy.find("'sha256-" + std::string(print::kPrintScriptDigest) + "'"), std::string::npos);
}

// Runs on the sample, which opens with one highlight, so the first card is the highlight and any
// added note becomes the second.
TEST_F(PrintWindowTest, ThePanelListsSelectsAddsAndDeletesAnnotations) {
  start_sample();
  ASSERT_TRUE(wait_until("document.querySelectorAll('.annotation-item').length === 1"));
  EXPECT_NE(card_text(0).find("🟡 高亮"), std::string::npos) << card_text(0);
  EXPECT_EQ(eval("return document.querySelector('.panel-header span').textContent;"), "1 批注");

  // Clicking the card selects its annotation: the card shows it.
  x_click(".annotation-item");
  // The card's button shows the bin glyph while its annotation is selected; later, with the title
  // selected instead, it shows ✕. The glyph is the selection signal this test reads.
  ASSERT_TRUE(wait_until("document.querySelector('.annotation-item button').textContent === '🗑️'"));
  // (The stylesheet eases the change of colour.)
  EXPECT_TRUE(wait_until("getComputedStyle(document.querySelector('.annotation-item')).borderTopColor === "
                         "'rgb(59, 130, 246)'"));

  // A Text note from the add form, typed with blanks around it.
  x_click(".panel-header button", "添加");
  ASSERT_TRUE(wait_until("document.querySelector('.annotation-panel-container textarea') !== null"));
  x_click(".annotation-panel-container textarea");
  // Keys and clicks reach the page by separate queues: type once it has focus.
  ASSERT_TRUE(wait_until("document.activeElement === document.querySelector('.annotation-panel-container textarea')"));
  // The blanks around the text test trimming: the card and the saved remark must hold the text
  // without them.
  input_->type("  Checked in the panel  ");
  ASSERT_TRUE(wait_until("document.querySelector('.annotation-panel-container textarea').value === "
                         "'  Checked in the panel  '"))
      << eval("return document.querySelector('.annotation-panel-container textarea').value;") << "|"
      << eval("return document.activeElement.tagName;");
  snapshot("print_window_panel_form.png");
  // The sibling selector picks the add button under the form, not the header's add button, which
  // has the same label.
  x_click(".annotation-panel-container textarea + div button:last-child", "添加");
  ASSERT_TRUE(wait_until("document.querySelectorAll('.annotation-item').length === 2"));
  EXPECT_NE(card_text(1).find("📝 文本"), std::string::npos) << card_text(1);
  EXPECT_NE(card_text(1).find("Checked in the panel"), std::string::npos);
  EXPECT_NE(card_text(1).find("创建者: 当前用户"), std::string::npos);
  EXPECT_TRUE(wait_until("document.querySelector('.annotation-panel-container textarea') === null"));
  snapshot("print_window_panel_two_cards.png");

  // Saved and opened again, the note is there.
  const std::filesystem::path saved = output_path("print_window_annotated.ofd");
  std::filesystem::remove(saved);
  dialogs_->answer_save(saved.string());
  // A click on the page moves focus to the viewer, so Ctrl+S reaches its shortcut.
  x_click(".page-content > div");
  ASSERT_TRUE(wait_until("document.activeElement === document.querySelector('.page-viewer')"));
  ::testing::internal::CaptureStdout();
  input_->key("ctrl+s");
  // The file's appearance marks the save; the loop then runs 200 ms more before the captured
  // output is dropped.
  const bool written = host::testing::run_until([&] { return std::filesystem::exists(saved); });
  host::testing::run_for(std::chrono::milliseconds(200));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(written);
  ::testing::internal::CaptureStdout();
  // Stdout is captured around the load as well, keeping the loader's output out of the test log.
  auto reopened = tessaly::document::LoadedDocument::load(tessaly::document::testing::read_file(saved.string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reopened.has_value()) << reopened.error().display();
  ASSERT_NE(reopened->page_annotation_at(0), nullptr);
  const auto& annotations = reopened->page_annotation_at(0)->annotations;
  ASSERT_EQ(annotations.size(), 2u);
  // Index 1, as the sample's highlight comes first; the note is stored as a Highlight whose
  // subtype carries the kind Text.
  EXPECT_EQ(annotations[1].annot_type, "Highlight") << "one of the standard's types";
  EXPECT_EQ(tessaly::annotation_kind(annotations[1]), "Text");
  EXPECT_EQ(annotations[1].remark, "Checked in the panel");
  EXPECT_EQ(annotations[1].creator, "当前用户");

  // The title selected on the page (a click inside its box, 14 16.55 134
  // 12.6 mm; the click that focused the page for Ctrl+S cleared the
  // highlight's selection).
  const Json origin = eval(R"(
      const box = document.querySelector('.page-content > div');
      const rect = box.getBoundingClientRect();
      const style = getComputedStyle(box);
      return [rect.left + parseFloat(style.borderLeftWidth), rect.top + parseFloat(style.borderTopWidth)];)");
  // 96 px per inch over 25.4 mm per inch gives about 3.78 px per mm. The point 30, 22 mm lies
  // inside the title's box (x 14 to 148, y 16.55 to 29.15), which is about 113.4, 83.1 px from the
  // content corner.
  constexpr double kPxPerMm = 96.0 / 25.4;
  input_->click_at(origin[0].get<double>() + 30 * kPxPerMm, origin[1].get<double>() + 22 * kPxPerMm);
  ASSERT_TRUE(wait_until("document.querySelectorAll('.selection-rect-container').length === 1"));
  ASSERT_EQ(eval("return document.querySelector('.annotation-item button').textContent;"), "✕");

  // Deleting the (unselected) highlight's card removes the highlight from
  // the page and only it: the selected title stays, selected.
  const int drawn = eval("return document.querySelectorAll('.page-content svg > *').length;").get<int>();
  // The first card is still the highlight's, unselected, so its button is the ✕ delete.
  x_click(".annotation-item button");
  ASSERT_TRUE(wait_until("document.querySelectorAll('.annotation-item').length === 1"));
  EXPECT_NE(card_text(0).find("Checked in the panel"), std::string::npos);
  ASSERT_TRUE(wait_until("document.querySelectorAll('.page-content svg > *').length < " + std::to_string(drawn)));
  EXPECT_TRUE(wait_until("[...document.querySelectorAll('.page-content svg text')].some((t) => t.textContent === "
                         "'Marlinde sample')"));
  EXPECT_TRUE(wait_until("document.querySelectorAll('.selection-rect-container').length === 1"))
      << "the title's frame stays";
  snapshot("print_window_panel_deleted.png");
  // Nothing in the whole sequence may have reported a batch error.
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

TEST_F(PrintWindowTest, PrintsAllPagesOfTheSampleIntoAPdf) {
  start_sample();
  open_print_dialog();
  EXPECT_NE(eval("return document.querySelector('.print-dialog').innerText;").get<std::string>().find("全部页 (共 2 页)"),
            std::string::npos);
  snapshot("print_window_dialog.png");
  // The all-pages option is the second radio, checked below by index.
  x_click(".print-dialog label", "全部页");
  ASSERT_TRUE(wait_until("document.querySelectorAll('.print-dialog input[type=radio]')[1].checked"));
  const std::string pdf = output_path("print_window_all.pdf");
  const host::PrintResult result = print_to(pdf);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, host::PrintOutcome::Printed);
  ASSERT_EQ(dialogs_->print_requests().size(), 1u);
  // A default PrintSetup means the dialog's untouched choices reached the print request unchanged.
  EXPECT_EQ(dialogs_->print_requests()[0].setup, host::PrintSetup{}) << "A4 upright, 20 mm, one copy";
  // The HTML sent to print is kept beside the PDF for inspection.
  std::ofstream(output_path("print_window_all.html")) << dialogs_->print_requests()[0].html;

  const std::string text = pdf_text(pdf);
  EXPECT_NE(text.find("第 1 页 / 共 2 页"), std::string::npos) << text;
  EXPECT_NE(text.find("第 2 页 / 共 2 页"), std::string::npos) << text;
  const auto sizes = pdf_page_sizes_mm(pdf);
  ASSERT_EQ(sizes.size(), 2u);
  // 210 by 297 mm is upright A4; 0.5 mm allows for point rounding in the PDF.
  for (const auto& size : sizes) {
    EXPECT_NEAR(size.width, 210, 0.5);
    EXPECT_NEAR(size.height, 297, 0.5);
  }
  // Each printed page holds one whole block: its header, the page image and
  // its footer on the same sheet.
  std::vector<std::size_t> header_sheets;
  std::vector<std::size_t> footer_sheets;
  for (const auto& word : pdf_words(pdf)) {
    // Page numbers from pdf_words start at 0; the first header word and the footer's label each
    // mark the sheet their block landed on.
    if (word.text == "第") header_sheets.push_back(word.page);
    if (word.text.starts_with("打印时间")) footer_sheets.push_back(word.page);
  }
  // Exactly one header and one footer on each of sheets 0 and 1 means no block was split across
  // sheets.
  EXPECT_EQ(header_sheets, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(footer_sheets, (std::vector<std::size_t>{0, 1}));
  const auto pngs = host::testing::pdf_to_png(pdf, output_path("print_window_all"));
  EXPECT_EQ(pngs.size(), 2u);
  for (const auto& png : pngs) std::printf("printed page: %s\n", png.c_str());
  // A successful print leaves no notice in the window.
  EXPECT_FALSE(eval("return document.querySelector('.notice-bar') !== null;").get<bool>());
}

TEST_F(PrintWindowTest, LandscapeA3GivesLandscapeA3Paper) {
  start_sample();
  open_print_dialog();
  x_click(".print-dialog label", "横向");
  // The fifth radio is the landscape choice.
  ASSERT_TRUE(wait_until("document.querySelectorAll('.print-dialog input[type=radio]')[4].checked"));
  // The paper selector by keyboard: focused, one step down from A4 is A3.
  x_click(".print-dialog select");
  ASSERT_TRUE(wait_until("document.activeElement === document.querySelector('.print-dialog select')"));
  // Escape comes before Down, so the arrow acts on the focused select rather than on a list the
  // click may have opened.
  input_->key("Escape");
  input_->key("Down");
  ASSERT_TRUE(wait_until("document.querySelector('.print-dialog select').value === 'A3'"));
  snapshot("print_window_dialog_landscape_a3.png");
  const std::string pdf = output_path("print_window_a3.pdf");
  const host::PrintResult result = print_to(pdf);
  ASSERT_TRUE(result.has_value()) << result.error();
  const auto sizes = pdf_page_sizes_mm(pdf);
  ASSERT_FALSE(sizes.empty());
  for (const auto& size : sizes) {
    // Landscape A3 is 420 by 297 mm, the upright A3 sides swapped.
    EXPECT_NEAR(size.width, 420, 0.5);
    EXPECT_NEAR(size.height, 297, 0.5);
  }
  const auto setup = dialogs_->print_requests().at(0).setup;
  EXPECT_EQ(setup.paper_name, "A3");
  EXPECT_TRUE(setup.landscape);
  host::testing::pdf_to_png(pdf, output_path("print_window_a3"));
}

TEST_F(PrintWindowTest, ARangeOfTwoToTwoPrintsOnlyPageTwoInTheCopiesAskedFor) {
  start_sample();
  open_print_dialog();
  x_click(".print-dialog label", "页码范围");
  // Choosing the range enables the number fields; the wait reads the first one.
  ASSERT_TRUE(wait_until("!document.querySelector('.print-dialog input[type=number]').disabled"));
  // Fields 0 and 1 hold the range's first and last page.
  type_in_number_field(0, "2");
  type_in_number_field(1, "2");
  type_in_number_field(6, "2");  // copies
  const std::string pdf = output_path("print_window_range.pdf");
  const host::PrintResult result = print_to(pdf);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(dialogs_->print_requests().at(0).setup.copies, 2u);
  const std::string text = pdf_text(pdf);
  EXPECT_NE(text.find("第 2 页 / 共 2 页"), std::string::npos) << text;
  // The absence of any page 1 header shows the range held.
  EXPECT_EQ(text.find("第 1 页"), std::string::npos) << text;
  // Two sheets with copies 2 means page 2 once per copy.
  EXPECT_EQ(pdf_page_sizes_mm(pdf).size(), 2u) << "page 2, twice";
}

TEST_F(PrintWindowTest, AFailedPrintIsReportedInTheWindow) {
  start_sample();
  open_print_dialog();
  // A path inside a folder that does not exist makes the print fail.
  const host::PrintResult result = print_to(output_path("no such folder/out.pdf"));
  ASSERT_FALSE(result.has_value());
  ASSERT_TRUE(wait_until("document.querySelector('.notice-bar.notice-error') !== null"));
  const std::string notice = eval("return document.querySelector('.notice-text').textContent;");
  // The notice joins the fixed prefix with the failure's detail, exactly.
  EXPECT_EQ(notice, "打印失败: " + result.error().detail);
  snapshot("print_window_failed.png");

  // A print cancelled at the printer's step reports nothing new.
  x_click(".notice-dismiss");
  ASSERT_TRUE(wait_until("document.querySelector('.notice-bar') === null"));
  open_print_dialog();
  const std::size_t before = recorder_.prints.size();
  // No new answer is set for this print; the recorded outcome must be Cancelled.
  x_click(".print-dialog button", "打印");
  ASSERT_TRUE(host::testing::run_until([&] { return recorder_.prints.size() > before; }, std::chrono::seconds(30)));
  EXPECT_EQ(recorder_.prints.back(), host::PrintResult(host::PrintOutcome::Cancelled));
  // The loop runs 200 ms more, giving a late notice time to appear before its absence is checked.
  host::testing::run_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(eval("return document.querySelector('.notice-bar') !== null;").get<bool>());
}

}  // namespace
}  // namespace marlinde
