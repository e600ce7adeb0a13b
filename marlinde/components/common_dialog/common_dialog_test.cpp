/*
 * Drives `CommonDialog` through a component harness. Each test loads a package, sets the
 * `show_print_dialog` flag, acts on the dialog's inputs by type and position, and clicks Print,
 * then inspects the fake platform's print jobs and the app's notice. Because `act` maps every
 * `Field` to a fixed input index, the tests depend on the dialog's input order. Parameterized
 * suites check how each choice reaches the printed HTML and the job's page setup, and which inputs
 * leave nothing to print. Other tests cover language, the overlay, cancelled and failed prints,
 * pages rendered only for the print, shared picture definitions and escaping of document text.
 */
#include "marlinde/components/common_dialog/common_dialog.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "marlinde/state/page_queue.h"
#include "webui/component.h"

namespace marlinde::common_dialog {
namespace {

using marlinde::testing::ComponentHarness;
using print::PaperSize;
using print::PrintSettings;
using state::testing::make_package;
using webui::testing::DomNode;

// Searching again from `at + 1` counts overlapping matches: "aa" occurs 3 times in "aaaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The fields of the dialog a user acts on.
enum class Field {
  RangeCurrent, RangeAll, RangePages, From, To, Paper, Portrait, Landscape, Scale, Top, Bottom, Left, Right, Copies,
};

struct Step {
  Field field;
  std::string value{};  // what the field holds after the input
};

class PrintDialogTest : public ::testing::Test {
 protected:
  // Sets the flag directly, as the app would, then settles so the host renders the dialog.
  void open() {
    t.app().panels.write()->show_print_dialog = true;
    t.settle();
  }
  // The dialog counts as shown while an element of class "print-dialog" is in the DOM.
  bool shown() { return t.h().find({.cls = "print-dialog"}) != nullptr; }
  std::vector<const DomNode*> inputs(const std::string& type) {
    return t.h().find_all({.tag = "input", .attribute = std::pair<std::string, std::string>{"type", type}});
  }
  const DomNode& button(const std::string& text) { return t.h().get({.tag = "button", .text = text}); }
  void fire(const DomNode& node, const std::string& type, std::string value = {}) {
    state::testing::capture([&] { t.h().fire(node, type, {.value = std::move(value)}); });
  }
  // Index map: radios 0–2 are the current, all and pages ranges, and 3–4 are portrait and
  // landscape; number inputs 0–1 are From and To, 2–5 are the top, bottom, left and right margins,
  // and 6 is copies. Reordering the dialog's inputs breaks this map.
  void act(const Step& step) {
    switch (step.field) {
      case Field::RangeCurrent: return fire(*inputs("radio").at(0), "change");
      case Field::RangeAll: return fire(*inputs("radio").at(1), "change");
      case Field::RangePages: return fire(*inputs("radio").at(2), "change");
      case Field::Portrait: return fire(*inputs("radio").at(3), "change");
      case Field::Landscape: return fire(*inputs("radio").at(4), "change");
      case Field::From: return fire(*inputs("number").at(0), "input", step.value);
      case Field::To: return fire(*inputs("number").at(1), "input", step.value);
      case Field::Top: return fire(*inputs("number").at(2), "input", step.value);
      case Field::Bottom: return fire(*inputs("number").at(3), "input", step.value);
      case Field::Left: return fire(*inputs("number").at(4), "input", step.value);
      case Field::Right: return fire(*inputs("number").at(5), "input", step.value);
      case Field::Copies: return fire(*inputs("number").at(6), "input", step.value);
      case Field::Scale: return fire(*inputs("range").at(0), "input", step.value);
      case Field::Paper: return fire(t.h().get({.tag = "select"}), "change", step.value);
    }
  }
  std::string property(const DomNode& node, const std::string& name) {
    // A property holds either a string or a bool; bools are rendered "true"/"false" so one string
    // comparison covers both.
    const auto& value = node.properties.at(name);
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                      : (std::get<bool>(value) ? "true" : "false");
  }
  // The dialog's words: its heading, labels and buttons, in order.
  std::vector<std::string> words() {
    std::vector<std::string> found;
    // Uses document order, so the list also checks the order of the heading, labels and buttons.
    for (const DomNode* node : t.h().find_all({})) {
      if (node->tag == "h3" || node->tag == "label" || node->tag == "button") found.push_back(node->text_content());
    }
    return found;
  }
  std::vector<std::string> headers(const std::string& html) {
    // Takes the text between each page-header opening tag and the next closing div; an empty
    // result means no numbered blocks, as when the current page is printed bare.
    std::vector<std::string> found;
    const std::string open = "<div class=\"page-header\">";
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
      const std::size_t start = at + open.size();
      found.push_back(html.substr(start, html.find("</div>", start) - start));
    }
    return found;
  }
  state::testing::FakePlatform& platform() { return t.platform(); }

  // Mounts the host alone, so the DOM holds only what `CommonDialog` renders.
  ComponentHarness t{[] { return webui::component(CommonDialog); }};
};

TEST_F(PrintDialogTest, ShowsWhileTheFlagIsSetWithThePageAndThePageCount) {
  // The flag starts clear, so the host renders nothing.
  EXPECT_EQ(t.h().html(), "");
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(10)})));
  // Page index 2 is page 3 to the user, as the labels and the From/To values show.
  t.app().go_to_page(2);
  open();
  ASSERT_TRUE(shown());
  const DomNode& overlay = t.h().get({.cls = "print-dialog-overlay"});
  EXPECT_NE(overlay.attribute("style")->find("z-index: 2000;"), std::string::npos);
  EXPECT_EQ(t.h().dom().root().children.at(1)->tag, "style") << "the animations beside the overlay";
  EXPECT_NE(t.h().find({.tag = "label", .text = "当前页 (第 3 页)"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "label", .text = "全部页 (共 10 页)"}), nullptr);
  EXPECT_EQ(property(*inputs("radio")[0], "checked"), "true");
  EXPECT_EQ(property(*inputs("radio")[1], "checked"), "false");
  EXPECT_EQ(property(*inputs("radio")[3], "checked"), "true") << "portrait";
  // From and To both start at the current page and stay disabled until the page-range radio is
  // chosen; their maximum is the page count.
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(property(*inputs("number")[i], "value"), "3");
    EXPECT_TRUE(inputs("number")[i]->attribute("disabled").has_value());
    EXPECT_EQ(inputs("number")[i]->attribute("max"), "10");
  }
  EXPECT_EQ(property(t.h().get({.tag = "select"}), "value"), "A4");
  EXPECT_EQ(property(*inputs("range")[0], "value"), "1");
  EXPECT_NE(t.h().find({.tag = "label", .text = "100%"}), nullptr);
  EXPECT_EQ(property(*inputs("number")[2], "value"), "20");
  EXPECT_EQ(property(*inputs("number")[6], "value"), "1");

  // Choosing the page range enables the fields; in English every word of
  // the dialog is English, and the choices stay.
  act({Field::RangePages});
  EXPECT_FALSE(inputs("number")[0]->attribute("disabled").has_value());
  EXPECT_EQ(words(), (std::vector<std::string>{"打印设置", "打印范围", "当前页 (第 3 页)", "全部页 (共 10 页)",
                                                "页码范围", "从:", "到:", "纸张大小", "方向", "纵向", "横向", "100%",
                                                "边距 (mm)", "上:", "下:", "左:", "右:", "份数", "取消", "打印"}));
  t.app().language.set("en");
  t.settle();
  EXPECT_EQ(words(), (std::vector<std::string>{"Print Settings", "Print Range", "Current page (page 3)",
                                                "All pages (10 pages)", "Page range", "From:", "To:", "Paper Size",
                                                "Orientation", "Portrait", "Landscape", "100%", "Margins (mm)", "Top:",
                                                "Bottom:", "Left:", "Right:", "Copies", "Cancel", "Print"}));
  EXPECT_EQ(property(*inputs("radio")[2], "checked"), "true");
  t.app().language.set("zh");
  t.settle();

  // The settings survive a render of the host; closing forgets them.
  act({Field::Paper, "A3"});
  // Changes unrelated state and settles; the A3 choice must still be there afterwards.
  t.app().history.write()->is_modified = true;
  t.settle();
  EXPECT_EQ(property(t.h().get({.tag = "select"}), "value"), "A3");
  // Cancel clears the flag, and reopening shows the defaults again: A4 and the current-page range.
  fire(button("取消"), "click");
  EXPECT_FALSE(shown());
  EXPECT_FALSE(t.app().ui.get().show_print_dialog);
  open();
  EXPECT_EQ(property(t.h().get({.tag = "select"}), "value"), "A4");
  EXPECT_EQ(property(*inputs("radio")[0], "checked"), "true");
}

// The print dialog's file output starts beside the document's file.
TEST_F(PrintDialogTest, PrintingToAFileStartsBesideTheOpenedFile) {
  const std::filesystem::path file = "/home/user/invoices/invoice 7.ofd";
  state::testing::capture([&] {
    // The document is loaded with a file path so the job's `document_file` can be compared against
    // it.
    ASSERT_TRUE(t.app().load_document(make_package({.pages = {{}}}), file));
    t.settle();
  });
  open();
  fire(button("打印"), "click");
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  EXPECT_EQ(platform().print_jobs[0].document_file, file);
}

TEST_F(PrintDialogTest, WithoutADocumentNamesPageOneOfNone) {
  open();
  // With no document the current page reads as page 1 and the total as 0.
  EXPECT_NE(t.h().find({.tag = "label", .text = "当前页 (第 1 页)"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "label", .text = "全部页 (共 0 页)"}), nullptr);
  t.app().language.set("en");
  t.settle();
  EXPECT_NE(t.h().find({.tag = "label", .text = "Current page (page 1)"}), nullptr);
  EXPECT_NE(t.h().find({.tag = "label", .text = "All pages (0 pages)"}), nullptr);
}

// English counts agree with their number.
TEST_F(PrintDialogTest, OnePageIsOnePage) {
  ASSERT_TRUE(t.load(make_package({})));
  t.app().language.set("en");
  open();
  // The one-page package must produce the singular "1 page".
  EXPECT_NE(t.h().find({.tag = "label", .text = "All pages (1 page)"}), nullptr);
}

// What is printed on paper is in the user's language too: the job's name,
// each page's header and its footer.
TEST_F(PrintDialogTest, ThePrintIsInTheUsersLanguage) {
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(2)})));
  t.app().language.set("en");
  open();
  act({Field::RangeAll});
  fire(button("Print"), "click");
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  const state::PrintJob& job = platform().print_jobs[0];
  EXPECT_EQ(job.title, "OFD Document");
  EXPECT_NE(job.html.find("<title>OFD Document</title>"), std::string::npos);
  EXPECT_EQ(headers(job.html), (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
  EXPECT_EQ(count(job.html, "<div class=\"page-footer\">Printed: "), 2u);
  // The Chinese word for print must appear nowhere, so no caption falls back to Chinese.
  EXPECT_EQ(count(job.html, "打印"), 0u);
}

TEST_F(PrintDialogTest, TheOverlayClosesTheBoxDoesNot) {
  open();
  // Fired without the helper so the event result can be read: a click inside the box stops
  // propagation and does not reach the overlay.
  const auto inside = t.h().fire(t.h().get({.tag = "h3"}), "click");
  EXPECT_TRUE(inside.propagation_stopped);
  EXPECT_TRUE(shown());
  // A click on the overlay itself closes the dialog without printing.
  fire(t.h().get({.cls = "print-dialog-overlay"}), "click");
  EXPECT_FALSE(shown());
  EXPECT_TRUE(platform().print_jobs.empty());
}

struct PrintCase {
  const char* name;
  std::vector<Step> steps;
  PrintSettings page_setup;           // the settings the job's page setup comes from
  std::vector<std::string> headers;   // the printed blocks; none: the bare current page
  std::vector<std::string> parts{};   // more of the document
};

class PrintDialogPrints : public PrintDialogTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintDialogPrints, TheChosenPagesOnTheChosenPaper) {
  const PrintCase& c = GetParam();
  // Five pages, with index 2 shown, so From and To start at page 3.
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(5)})));
  t.app().go_to_page(2);
  open();
  for (const Step& step : c.steps) act(step);
  fire(button("打印"), "click");
  EXPECT_FALSE(shown()) << "the dialog closes";
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  const state::PrintJob& job = platform().print_jobs[0];
  // The job must match the one built from the case's expected settings and the Chinese title.
  EXPECT_EQ(job, print::print_job_for(c.page_setup, job.html, "OFD文档"));
  EXPECT_EQ(headers(job.html), c.headers);
  // A bare current-page print has no headers but still one SVG, hence the minimum of 1.
  EXPECT_EQ(count(job.html, "<svg"), std::max<std::size_t>(c.headers.size(), 1));
  for (const std::string& part : c.parts) EXPECT_NE(job.html.find(part), std::string::npos) << part;
  EXPECT_FALSE(t.app().ui.get().notice.has_value());
}

// Pages 3–5 of 5 are what a range from the default From of 3 up to the last page prints.
const std::vector<std::string> kPages3To5 = {"第 3 页 / 共 5 页", "第 4 页 / 共 5 页", "第 5 页 / 共 5 页"};

// Worked cases: To 4 set before the range is chosen still counts (pages 3–4); From 0 starts at
// page 1, with To still at 3; "2.5", "" and "-1" leave From and To at 3, so only page 3 prints; B5
// after A3 falls back to A4; "abc" keeps the scale at 1.15; "x" keeps the top margin at 10; the
// margin CSS runs top, right, bottom, left (10 25 15 20); copies of -1 keeps 5, while 0 and 150
// pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Choices, PrintDialogPrints,
    ::testing::Values(
        PrintCase{"current_page_bare", {}, {}, {}, {"size: portrait A4;", "transform: scale(1);"}},
        PrintCase{"all_pages",
                  {{Field::RangeAll}},
                  {},
                  {"第 1 页 / 共 5 页", "第 2 页 / 共 5 页", "第 3 页 / 共 5 页", "第 4 页 / 共 5 页",
                   "第 5 页 / 共 5 页"}},
        PrintCase{"range_then_to", {{Field::RangePages}, {Field::To, "5"}}, {}, kPages3To5},
        PrintCase{"to_then_range", {{Field::To, "4"}, {Field::RangePages}}, {}, {kPages3To5[0], kPages3To5[1]}},
        PrintCase{"to_past_the_last_page", {{Field::RangePages}, {Field::To, "99"}}, {}, kPages3To5},
        PrintCase{"from_zero_prints_from_the_first",
                  {{Field::RangePages}, {Field::From, "0"}},
                  {},
                  {"第 1 页 / 共 5 页", "第 2 页 / 共 5 页", "第 3 页 / 共 5 页"}},
        PrintCase{"unreadable_page_numbers_change_nothing",
                  {{Field::RangePages}, {Field::From, "2.5"}, {Field::To, ""}, {Field::From, "-1"}},
                  {},
                  {kPages3To5[0]}},
        PrintCase{"plus_sign", {{Field::RangePages}, {Field::To, "+4"}}, {}, {kPages3To5[0], kPages3To5[1]}},
        PrintCase{"range_then_current", {{Field::RangePages}, {Field::To, "5"}, {Field::RangeCurrent}}, {}, {}},
        PrintCase{"landscape_a3",
                  {{Field::Landscape}, {Field::Paper, "A3"}},
                  {.paper = PaperSize::A3, .landscape = true},
                  {},
                  {"size: landscape A3;", "max-width: 297mm;"}},
        PrintCase{"landscape_then_portrait", {{Field::Landscape}, {Field::Portrait}}, {}, {}},
        PrintCase{"letter", {{Field::Paper, "Letter"}}, {.paper = PaperSize::Letter}, {}, {"max-width: 215.9mm;"}},
        PrintCase{"unknown_paper_is_a4", {{Field::Paper, "A3"}, {Field::Paper, "B5"}}, {}, {}},
        PrintCase{"scale", {{Field::Scale, "1.15"}, {Field::Scale, "abc"}}, {}, {}, {"transform: scale(1.15);"}},
        PrintCase{"margins",
                  {{Field::Top, "10"}, {Field::Bottom, "15"}, {Field::Left, "20"}, {Field::Right, "25"},
                   {Field::Top, "x"}},
                  {.margin_top = 10, .margin_bottom = 15, .margin_left = 20, .margin_right = 25},
                  {},
                  {"margin: 10mm 25mm 15mm 20mm;"}},
        PrintCase{"margins_past_the_paper",
                  {{Field::Left, "500"}, {Field::Right, "-3"}},
                  {.margin_left = 500, .margin_right = -3},
                  {},
                  {"margin: 20mm -3mm 20mm 500mm;"}},
        PrintCase{"copies", {{Field::Copies, "5"}, {Field::Copies, "-1"}}, {.copies = 5}, {}},
        PrintCase{"copies_zero_prints_once", {{Field::Copies, "0"}}, {.copies = 0}, {}},
        PrintCase{"copies_past_the_field", {{Field::Copies, "150"}}, {.copies = 150}, {}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(PrintDialogTest, TheScaleCaptionFollowsTheSlider) {
  open();
  act({Field::Scale, "1.15"});
  // The caption reads 114% while the slider's value stays 1.15.
  EXPECT_NE(t.h().find({.tag = "label", .text = "114%"}), nullptr);
  EXPECT_EQ(property(*inputs("range")[0], "value"), "1.15");
}

struct NothingCase {
  const char* name;
  bool document;
  std::vector<Step> steps;
};

class NothingToPrint : public PrintDialogTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingToPrint, IsReportedAndTheDialogCloses) {
  const NothingCase& c = GetParam();
  if (c.document) {
    ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(5)})));
  }
  open();
  for (const Step& step : c.steps) act(step);
  fire(button("打印"), "click");
  EXPECT_FALSE(shown());
  EXPECT_TRUE(platform().print_jobs.empty());
  // Nothing printable gives the "print_failed" notice with the reason "nothing_to_print", and no
  // job is created.
  EXPECT_EQ(t.app().ui.get().notice, (state::Notice{.kind = state::NoticeKind::Error,
                                                    .key = "print_failed",
                                                    .reason = lang::Message{.key = "nothing_to_print"}}));
}

// 4294967297 is 2^32 + 1; it must leave nothing to print rather than act like page 1, which it
// would if truncated to 32 bits. From 9 to 12 lies wholly past the 5 pages.
INSTANTIATE_TEST_SUITE_P(
    BadInput, NothingToPrint,
    ::testing::Values(
        NothingCase{"no_document_current_page", false, {}},
        NothingCase{"no_document_all_pages", false, {{Field::RangeAll}}},
        NothingCase{"reversed_range", true, {{Field::RangePages}, {Field::From, "4"}, {Field::To, "2"}}},
        NothingCase{"from_past_32_bits", true, {{Field::RangePages}, {Field::From, "4294967297"}, {Field::To, "5"}}},
        NothingCase{"range_past_the_last_page", true, {{Field::RangePages}, {Field::From, "9"}, {Field::To, "12"}}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(PrintDialogTest, AFailedPrintIsReportedACancelledOneIsNot) {
  ASSERT_TRUE(t.load(make_package({})));
  // A cancel is not a failure, so no notice appears.
  platform().print_answer = state::PrintOutcome::Cancelled;
  open();
  fire(button("打印"), "click");
  EXPECT_FALSE(t.app().ui.get().notice.has_value());

  platform().print_answer = std::unexpected(state::Failure{.detail = "Error printing to file: Permission denied"});
  // Reopened because the first click closed the dialog.
  open();
  fire(button("打印"), "click");
  EXPECT_FALSE(shown());
  // The platform's failure text is carried into the notice's detail as it stands.
  EXPECT_EQ(t.app().ui.get().notice, (state::Notice{.kind = state::NoticeKind::Error, .key = "print_failed",
                                                    .detail = "Error printing to file: Permission denied"}));
}

TEST_F(PrintDialogTest, APageNotRenderedYetIsRenderedForThePrintAndTheStateKeepsItsView) {
  // Only the pages near the shown one are held: the last is not.
  const std::size_t n = state::kHeldPages + 2;
  ASSERT_TRUE(t.load(make_package({.pages = std::vector<state::testing::PageSpec>(
                                       n, {.content = state::testing::paths_layer({"1"})})})));
  ASSERT_FALSE(t.app().document.get().pages[n - 1].svg != nullptr);
  open();
  act({Field::RangeAll});
  fire(button("打印"), "click");
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  EXPECT_EQ(headers(platform().print_jobs[0].html).back(),
            "第 " + std::to_string(n) + " 页 / 共 " + std::to_string(n) + " 页");
  EXPECT_EQ(count(platform().print_jobs[0].html, "<svg"), n);
  // Rendering for the print leaves the state's view of that page without SVG.
  EXPECT_FALSE(t.app().document.get().pages[n - 1].svg != nullptr);
}

// The print view is a document of its own: the pictures the pages refer
// to are defined there once, those of pages rendered for the print too.
TEST_F(PrintDialogTest, ThePrintDefinesEachPictureOnceForEveryPage) {
  const std::size_t n = state::kHeldPages + 2;
  ASSERT_TRUE(t.load(state::testing::pages_with_a_picture(n)));
  open();
  act({Field::RangeAll});
  fire(button("打印"), "click");
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  const std::string& html = platform().print_jobs[0].html;
  // One definition and one base64 payload for the picture, referenced once per page, and the
  // definition comes before the first reference.
  EXPECT_EQ(count(html, "id=\"d-img1\""), 1u);
  EXPECT_EQ(count(html, ";base64,"), 1u);
  EXPECT_EQ(count(html, "\"#d-img1\""), n);
  EXPECT_LT(html.find("id=\"d-img1\""), html.find("\"#d-img1\""));
}

TEST_F(PrintDialogTest, DocumentTextNeverBecomesMarkupOrScriptInThePrint) {
  // Text, a font name and an annotation remark that would close the SVG and
  // start a script if they were pasted as markup.
  const std::string hostile = "&lt;/svg&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(2)&gt;";
  const std::string content =
      R"(<ofd:Layer ID="1"><ofd:TextObject ID="2" Boundary="10 10 150 20" Font="3" Size="5">)"
      R"(<ofd:TextCode X="0" Y="5">)" + hostile + R"(</ofd:TextCode></ofd:TextObject></ofd:Layer>)";
  const std::string font = R"(<ofd:Fonts><ofd:Font ID="3" FontName=")" + hostile + R"(" FamilyName="&quot;;}"/>)"
                           "</ofd:Fonts>";
  ASSERT_TRUE(t.load(make_package({.title = hostile, .pages = {{.content = content}}, .public_res = font})));
  open();
  act({Field::RangeAll});
  fire(button("打印"), "click");
  ASSERT_EQ(platform().print_jobs.size(), 1u);
  const std::string& html = platform().print_jobs[0].html;
  // Markup-like document text, a font name and a title must come out escaped: the only script is
  // the print's own, the only closing svg tag is the single page's, and no img element appears.
  EXPECT_EQ(count(html, "<script"), 1u) << "only the print script";
  EXPECT_EQ(count(html, "</svg>"), 1u);
  EXPECT_EQ(count(html, "<img"), 0u);
  EXPECT_NE(html.find(">&lt;/svg&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos)
      << "the text is there, escaped";
  EXPECT_NE(html.find("font-family=\"&quot;\\3c /svg\\3e \\3c script"), std::string::npos)
      << "the font name is an escaped CSS string";
  // The print is titled with the app's own title, not the document's.
  EXPECT_NE(html.find("<title>OFD文档</title>"), std::string::npos) << "the document's own title is not used";
}

}  // namespace
}  // namespace marlinde::common_dialog
