// The window tells the user what happened and never loses their work, end
// to end with real X input: a failed open or save in the message area,
// unsaved edits asked about before the window closes, a page added shown at
// once, thumbnails of the whole page, a wide page in reach, a readable dark
// toolbar, and the interface back after its web process ended.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marlinde/app_window_fixture.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "webui/host/native_dialogs.h"
#include "webui/host/testing/x_input.h"

namespace marlinde {
namespace {

using Json = nlohmann::json;
namespace host = webui::host;
using testing::AppWindowTest;
using testing::kSample;
using testing::output_path;

// The answers of the unsaved-changes question, by button.
constexpr std::size_t kSave = 0;
constexpr std::size_t kDiscard = 1;
// The indices follow the order of the answers in the question, and kCancel is also its
// cancel_answer; the native-dialog test uses the same value as the GTK response id of the Cancel
// button.
constexpr std::size_t kCancel = 2;

// Adds real X input to AppWindowTest; input_ is built from the window and page driver that the
// base start() creates, so it can only exist after them.
class WindowMessagesTest : public AppWindowTest {
 protected:
  // The base start() comes first because XInput is built from *window_ and *page_, which it
  // creates.
  void start(std::vector<std::string> args) {
    AppWindowTest::start(std::move(args));
    input_ = std::make_unique<host::testing::XInput>(*window_, *page_);
  }

  // input_ is destroyed before the base tears down the window and page it was built from.
  void TearDown() override {
    input_.reset();
    AppWindowTest::TearDown();
  }

  // Asks to close as the user would, so the request goes through the app's handling of unsaved
  // edits instead of destroying the window.
  void ask_to_close() { input_->request_close(); }

  // The window counts as closed once it no longer has a GTK window.
  bool window_open() const { return window_->gtk_window() != nullptr; }

  std::string notice() {
    // Returns an empty string when no notice is shown, so callers can test for empty instead of
    // null.
    return eval("const text = document.querySelector('.notice-text'); return text ? text.textContent : '';");
  }

  // Adds a page with the sidebar's button, an edit the user makes.
  void add_page_in_sidebar() {
    // The sample has two pages, so a third thumbnail confirms that the page was added before the
    // caller goes on.
    ASSERT_TRUE(input_->click(".sidebar button"));
    ASSERT_TRUE(wait_until("document.querySelectorAll('.thumbnail').length === 3"));
  }

  // Clicks the first element matching `selector` whose text contains `text`.
  void click_on_text(const std::string& selector, const std::string& text) {
    // Waits first because the element may not be rendered yet; Json(...).dump() turns the selector
    // and the text into quoted JS string literals, so quotes inside them cannot break the script.
    ASSERT_TRUE(wait_until("[...document.querySelectorAll(" + Json(selector).dump() +
                           ")].some((e) => e.textContent.includes(" + Json(text).dump() + "))"))
        << selector << " with " << text;
    // Takes the centre of the element's box in page coordinates, and returns null if the element
    // disappeared after the wait.
    const Json centre = eval("const el = [...document.querySelectorAll(" + Json(selector).dump() +
                             ")].find((e) => e.textContent.includes(" + Json(text).dump() +
                             ")); if (!el) return null; const box = el.getBoundingClientRect();"
                             " return [box.left + box.width / 2, box.top + box.height / 2];");
    ASSERT_TRUE(centre.is_array()) << selector << " with " << text;
    input_->click_at(centre[0].get<double>(), centre[1].get<double>());
  }

  // Created in start() and reset in TearDown(); the native-dialog test creates it itself because
  // it builds the window without start().
  std::unique_ptr<host::testing::XInput> input_;
};

// ---- messages ---------------------------------------------------------------

TEST_F(WindowMessagesTest, ACorruptFileFromTheChooserIsReportedAndThePreviousDocumentStays) {
  const std::filesystem::path corrupt = output_path("window_messages_corrupt.ofd");
  // The content starts like a ZIP archive, so the failure comes from reading the archive, as the
  // expected messages show.
  std::ofstream(corrupt, std::ios::binary) << "PK\x03\x04 this is no package at all";
  start({kSample});
  ASSERT_TRUE(page_shown());
  // The scripted answer must be queued before the click that opens the chooser.
  dialogs_->answer_open({corrupt.string()});
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(input_->click("label"));  // the label holds the hidden file input
  const bool shown = wait_until("document.querySelector('.notice-bar.notice-error') !== null");
  // Stderr is collected before any assertion, so an early return on failure cannot leave the
  // capture running.
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(shown);
  // Only the prefix is fixed, because the archive error's detail follows it.
  EXPECT_TRUE(notice().starts_with(
      "加载失败: window_messages_corrupt.ofd: ZIP archive error: "))
      << notice();
  EXPECT_NE(err.find("Failed to load document: Failed to parse OFD document: ZIP archive error: "), std::string::npos)
      << err;
  // Errors carry role "alert"; a successful save carries "status".
  EXPECT_EQ(eval("return document.querySelector('.notice-bar').getAttribute('role');"), "alert");

  // The document shown before is there and works.
  EXPECT_EQ(indicator(), "1 / 2");
  EXPECT_NE(page_text().find("Marlinde sample"), std::string::npos);
  snapshot("window_messages_load_failed.png");
  // The button right after the page indicator goes to the next page.
  ASSERT_TRUE(input_->click(".page-indicator + .nav-button"));
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 2'"));
  EXPECT_FALSE(notice().empty()) << "the message stays until dismissed or the next open or save";

  // Dismissing removes the whole notice bar, not just its text.
  ASSERT_TRUE(input_->click(".notice-dismiss"));
  EXPECT_TRUE(wait_until("document.querySelector('.notice-bar') === null"));
}

TEST_F(WindowMessagesTest, AMissingFileOnTheCommandLineIsReported) {
  ::testing::internal::CaptureStderr();
  // A file that does not exist is opened from the command line, with no earlier document to fall
  // back on.
  start({"no/such/folder/missing.ofd"});
  const bool shown = wait_until("document.querySelector('.notice-bar.notice-error') !== null");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(shown);
  // The notice names only the file, while the stderr message gives the full cause.
  EXPECT_EQ(notice(), "加载失败: missing.ofd: No such file or directory");
  EXPECT_NE(err.find("Failed to load document: Failed to open file: No such file or directory\n"), std::string::npos)
      << err;
  // With nothing loaded, the viewer shows its empty placeholder.
  EXPECT_TRUE(wait_until("document.querySelector('.no-page-content') !== null"));
}

TEST_F(WindowMessagesTest, ASaveSaysInTheWindowWhetherItWentThrough) {
  // The old output is removed so the later reload can only find a file this save wrote.
  const std::filesystem::path target = output_path("window_messages_saved.ofd");
  std::filesystem::remove(target);
  // Scripted save answers are used in order: the first ctrl+s gets this path, whose folder does
  // not exist, and the second gets the valid one.
  dialogs_->answer_save("/no/such/folder/report.ofd");
  // The name without extension gets ".ofd".
  dialogs_->answer_save(output_path("window_messages_saved"));
  start({kSample});
  ASSERT_TRUE(page_shown());
  ASSERT_TRUE(input_->click(".page-content > div"));  // focuses the viewer

  ::testing::internal::CaptureStderr();
  // The key only reaches the app because the click above focused the viewer.
  input_->key("ctrl+s");
  const bool failed = wait_until("document.querySelector('.notice-bar.notice-error') !== null");
  ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failed);
  EXPECT_EQ(notice(), "保存失败: report.ofd: I/O error: No such file or directory");

  ::testing::internal::CaptureStdout();
  input_->key("ctrl+s");
  const bool saved = wait_until("document.querySelector('.notice-bar.notice-success') !== null");
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(saved);
  // The notice shows the name with ".ofd" added, although the answer had no extension.
  EXPECT_EQ(notice(), "保存成功: window_messages_saved.ofd");
  EXPECT_EQ(eval("return document.querySelector('.notice-bar').getAttribute('role');"), "status");
  snapshot("window_messages_saved.png");
  ::testing::internal::CaptureStdout();
  // The loader's stdout is captured and dropped so it stays out of the output.
  auto reopened = tessaly::document::LoadedDocument::load(tessaly::document::testing::read_file(target.string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reopened.has_value()) << reopened.error().display();
  EXPECT_EQ(reopened->page_count(), 2u);
}

// A deletion the editor refuses, asked for with the delete button of an
// annotation's card, says why in the message area, as the Delete key does,
// and the annotation stays.
TEST_F(WindowMessagesTest, ARefusedDeleteOnAnAnnotationCardSaysWhy) {
  const std::filesystem::path listed_twice = output_path("window_messages_listed_twice.ofd");
  // Builds a package whose annotation index lists the same page twice, which makes the editor
  // refuse to delete the annotation.
  const std::vector<std::uint8_t> bytes = state::testing::make_package(state::testing::page_listed_twice());
  // Writes the raw bytes in binary mode so that nothing is changed on the way to the file.
  std::ofstream(listed_twice, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  start({listed_twice.string()});
  ASSERT_TRUE(page_shown());
  ASSERT_TRUE(wait_until("document.querySelectorAll('.annotation-item').length === 1"));
  // The button inside the annotation's card is its delete button.
  ASSERT_TRUE(input_->click(".annotation-item button"));
  ASSERT_TRUE(wait_until("document.querySelector('.notice-bar.notice-error') !== null"));
  EXPECT_EQ(notice(), "批注未删除: 批注索引两次列出此页: Doc_0/Annots/Annotations.xml: PageID=\"100\"");
  // Runs the loop a little longer so that a late removal of the card would show before it is
  // counted.
  host::testing::run_for(std::chrono::milliseconds(200));
  EXPECT_EQ(eval("return document.querySelectorAll('.annotation-item').length;"), 1);
  snapshot("window_messages_refused_card_delete.png");
}

// ---- unsaved edits ----------------------------------------------------------

TEST_F(WindowMessagesTest, ClosingWithUnsavedEditsAsksAndCancelKeepsTheWindow) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  add_page_in_sidebar();

  // The answer is queued before the close request that asks the question.
  dialogs_->answer_question(kCancel);
  ask_to_close();
  ASSERT_TRUE(host::testing::run_until([&] { return dialogs_->question_requests().size() == 1; }));
  // Waits past the question so that a close that should not happen has time to take place.
  host::testing::run_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(window_open()) << "cancel keeps the window";
  EXPECT_EQ(dialogs_->question_requests()[0],
            (host::QuestionRequest{.message = "文档有未保存的修改，是否保存？",
                                   .detail = "如果不保存，修改将会丢失。",
                                   .answers = {"保存", "不保存", "取消"},
                                   .cancel_answer = kCancel}));
  // The window still works.
  ASSERT_TRUE(input_->click(".page-indicator + .nav-button"));
  // Three pages now, so reading "2 / 3" shows the added page survived the cancelled close.
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 3'"));

  dialogs_->answer_question(kDiscard);
  ask_to_close();
  EXPECT_TRUE(host::testing::run_until([&] { return !window_open(); })) << "discard closes it";
  // Both close requests asked the question; discarding does not skip it.
  EXPECT_EQ(dialogs_->question_requests().size(), 2u);
}

TEST_F(WindowMessagesTest, SaveFromTheQuestionSavesThenCloses) {
  const std::filesystem::path target = output_path("window_messages_closed_saved.ofd");
  std::filesystem::remove(target);
  start({kSample});
  ASSERT_TRUE(page_shown());
  add_page_in_sidebar();

  // Save needs two scripted answers in turn: the question's choice, then the save path it leads
  // to.
  dialogs_->answer_question(kSave);
  dialogs_->answer_save(target.string());
  ::testing::internal::CaptureStdout();
  ask_to_close();
  const bool closed = host::testing::run_until([&] { return !window_open(); });
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(closed);
  ::testing::internal::CaptureStdout();
  auto reopened = tessaly::document::LoadedDocument::load(tessaly::document::testing::read_file(target.string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reopened.has_value()) << reopened.error().display();
  // Reopening the saved file shows the edit was written before the window closed.
  EXPECT_EQ(reopened->page_count(), 3u) << "the added page was saved";
}

TEST_F(WindowMessagesTest, UndoneEditsCloseWithoutAsking) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  add_page_in_sidebar();
  ASSERT_TRUE(input_->click(".page-content > div"));  // focuses the viewer
  // Undoing the only edit leaves nothing unsaved, so no question is expected.
  input_->key("ctrl+z");
  ASSERT_TRUE(wait_until("document.querySelectorAll('.thumbnail').length === 2"));
  ask_to_close();
  EXPECT_TRUE(host::testing::run_until([&] { return !window_open(); }));
  EXPECT_TRUE(dialogs_->question_requests().empty());
}

// The question is GTK's own message dialog over the window: shown on the
// screen, answered with the pointer and the keyboard.
TEST_F(WindowMessagesTest, TheUnsavedChangesQuestionIsANativeDialog) {
  // Answers the file dialogs as scripted and asks questions for real.
  class RealQuestions final : public host::Dialogs {
   public:
    // Forwards file choosing, saving and printing to the scripted dialogs, and shows questions as
    // GTK dialogs over parent.
    explicit RealQuestions(std::shared_ptr<host::testing::ScriptedDialogs> scripted) : scripted_(std::move(scripted)) {}
    void choose_files(const host::OpenRequest& request, FilesChosen done) override {
      scripted_->choose_files(request, std::move(done));
    }
    void choose_save_path(const host::SaveRequest& request, PathChosen done) override {
      scripted_->choose_save_path(request, std::move(done));
    }
    void print(std::shared_ptr<host::PrintJob> job) override { scripted_->print(std::move(job)); }
    void ask(const host::QuestionRequest& request, AnswerChosen done) override {
      // Records each answer before passing it on, so the test can wait on answers; `this` stays
      // valid because questions lives until the end of the test.
      host::NativeDialogs(parent).ask(request, [this, done = std::move(done)](std::size_t answer) {
        answers.push_back(answer);
        done(answer);
      });
    }
    // Set only after the window exists, because the window has to be given this object when it is
    // opened.
    GtkWindow* parent = nullptr;
    std::vector<std::size_t> answers;

   private:
    std::shared_ptr<host::testing::ScriptedDialogs> scripted_;
  };
  auto questions = std::make_shared<RealQuestions>(dialogs_);
  // Opens the window directly instead of through start(), so that these dialogs can be put in
  // place of the fixture's scripted ones.
  window_ = platform::open_app_window(loop_, {"marlinde", kSample}, questions, &recorder_);
  questions->parent = window_->gtk_window();
  // Creates the page driver and the input that start() would create, so that TearDown resets
  // input_ as usual.
  page_ = std::make_unique<host::testing::PageDriver>(*window_);
  input_ = std::make_unique<host::testing::XInput>(*window_, *page_);
  window_->show();
  // Waits for the interface to load and for at least one batch before the page is checked.
  ASSERT_TRUE(host::testing::run_until([&] { return recorder_.loaded && recorder_.batches > 0; }));
  ASSERT_TRUE(page_shown());
  // English, so the snapshot shows the other table's texts.
  click_on_text(".toolbar-tab-button", "工具");
  click_on_text("button", "切换语言");
  // The sidebar button's English label confirms that the language switch took effect.
  ASSERT_TRUE(wait_until("document.querySelector('.sidebar button').textContent === 'Add Page'"));
  add_page_in_sidebar();

  // Scans the top-level windows for a mapped message dialog and returns the last one found, or
  // null; g_list_free frees only the list, not the windows in it.
  const auto open_dialog = [] {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
      if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
        found = GTK_WIDGET(item->data);
      }
    }
    g_list_free(windows);
    return found;
  };
  ask_to_close();
  ASSERT_TRUE(host::testing::run_until([&] { return open_dialog() != nullptr; }));
  host::testing::run_for(std::chrono::milliseconds(300));  // drawn
  {
    // Grabs the whole screen from the root window, so the dialog and the window under it are both
    // in the picture.
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* screen =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(screen, output_path("window_messages_unsaved_dialog.png").c_str(), "png", nullptr,
                                nullptr));
    g_object_unref(screen);
    std::printf("snapshot: %s\n", output_path("window_messages_unsaved_dialog.png").c_str());
  }
  // The pointer on its "Cancel" button.
  GtkWidget* dialog = open_dialog();
  // The dialog's response ids are the answer indices, so kCancel finds the Cancel button.
  GtkWidget* cancel = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), static_cast<gint>(kCancel));
  ASSERT_NE(cancel, nullptr);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(cancel)), "Cancel");
  GtkAllocation box;
  gtk_widget_get_allocation(cancel, &box);
  gint x = 0;
  gint y = 0;
  // Turns the button's centre into dialog coordinates and then adds the dialog's screen origin: a
  // centre at (120, 40) in a dialog at (500, 300) puts the pointer at (620, 340).
  gtk_widget_translate_coordinates(cancel, dialog, box.width / 2, box.height / 2, &x, &y);
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(dialog), &origin_x, &origin_y);
  host::testing::XInput::move_pointer(origin_x + x, origin_y + y);
  // Gives the pointer motion time to arrive before the click.
  host::testing::run_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(host::testing::XInput::run_xdotool({"click", "1"}));
  ASSERT_TRUE(host::testing::run_until([&] { return !questions->answers.empty(); }));
  EXPECT_EQ(questions->answers, std::vector<std::size_t>{kCancel});
  host::testing::run_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(window_open());
  // Answering closes the dialog, so no mapped message dialog is left.
  EXPECT_EQ(open_dialog(), nullptr);

  // Escape closes the question without a choice: cancel too.
  ask_to_close();
  ASSERT_TRUE(host::testing::run_until([&] { return open_dialog() != nullptr; }));
  host::testing::run_for(std::chrono::milliseconds(200));
  // Focuses the dialog's X window first, so that Escape reaches it and not the main window.
  const std::string dialog_id = host::testing::XInput::x_window_id(open_dialog());
  ASSERT_TRUE(host::testing::XInput::run_xdotool({"windowfocus", "--sync", dialog_id}));
  ASSERT_TRUE(host::testing::XInput::run_xdotool({"key", "Escape"}));
  // The second answer comes from Escape and is mapped to the cancel answer.
  ASSERT_TRUE(host::testing::run_until([&] { return questions->answers.size() == 2; }));
  EXPECT_EQ(questions->answers.back(), kCancel);
  host::testing::run_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(window_open());
}

// ---- pages ------------------------------------------------------------------

TEST_F(WindowMessagesTest, APageAddedShowsAtOnce) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  add_page_in_sidebar();
  // The third thumbnail is the added page; its svg means it was drawn, not left as a placeholder.
  EXPECT_TRUE(wait_until("document.querySelectorAll('.thumbnail')[2].querySelector('svg') !== null"))
      << "the new page's thumbnail is drawn";
  EXPECT_FALSE(eval("return document.querySelector('.sidebar').textContent.includes('加载中');").get<bool>());
  // Clicking the third thumbnail moves the viewer to the new page.
  ASSERT_TRUE(input_->click(".thumbnail:nth-child(3)"));
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '3 / 3'"));
  EXPECT_TRUE(page_shown()) << "the new page is drawn in the viewer";
  EXPECT_EQ(eval("return document.querySelector('.no-page-content');"), nullptr);
  snapshot("window_messages_added_page.png");
}

TEST_F(WindowMessagesTest, AThumbnailShowsTheWholePageFromItsTop) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  // For each thumbnail, measures the svg against the frame's inner edge (its border is taken off
  // by clientTop and clientLeft) and takes the page's height-to-width ratio from the viewBox.
  const Json boxes = eval(R"(
    return [...document.querySelectorAll('.thumbnail')].map((thumbnail) => {
      const svg = thumbnail.querySelector('svg');
      const frame = svg.parentElement;
      const box = svg.getBoundingClientRect();
      const outer = frame.getBoundingClientRect();
      const [, , width, height] = svg.getAttribute('viewBox').split(' ').map(Number);
      return {top: box.top - frame.clientTop - outer.top, left: box.left - frame.clientLeft - outer.left,
              width: box.width, height: box.height, inner: frame.clientWidth, frameHeight: frame.clientHeight,
              ratio: height / width};
    });)");
  ASSERT_EQ(boxes.size(), 2u);
  for (const Json& box : boxes) {
    SCOPED_TRACE(box.dump());
    EXPECT_NEAR(box["top"].get<double>(), 0, 1) << "the page's top is at the thumbnail's top";
    EXPECT_NEAR(box["left"].get<double>(), 0, 1);
    EXPECT_NEAR(box["width"].get<double>(), box["inner"].get<double>(), 1) << "as wide as the thumbnail";
    // The height must follow the page's shape: a viewBox of 210 by 297 at 150 px wide gives about
    // 212 px.
    EXPECT_NEAR(box["height"].get<double>(), box["width"].get<double>() * box["ratio"].get<double>(), 1)
        << "the whole page, in its shape";
    EXPECT_NEAR(box["frameHeight"].get<double>(), box["height"].get<double>(), 1) << "nothing is cut off";
  }
  snapshot("window_messages_thumbnails.png");
}

TEST_F(WindowMessagesTest, APageIsCentredWhenNarrowerAndWhollyInReachWhenWider) {
  // 600 by 150 mm: far wider than the viewer at 100 %, with a mark at each end.
  const std::filesystem::path wide = output_path("window_messages_wide.ofd");
  // One page, far wider than it is tall, with a paths layer as its content.
  state::testing::write_file(
      wide, state::testing::make_package({.title = "Wide",
                                          .page_area = "0 0 600 150",
                                          .pages = {{.content = state::testing::paths_layer({"1"})}}}));
  start({kSample});
  ASSERT_TRUE(page_shown());
  // Measures the scroll area's inner edges, the white page box, the svg and the horizontal scroll
  // range, all in viewport pixels.
  const auto layout = [&] {
    return eval(R"(
      const area = document.querySelector('.page-content');
      const box = area.firstElementChild.getBoundingClientRect();
      const svg = area.querySelector('svg').getBoundingClientRect();
      const view = area.getBoundingClientRect();
      return {areaLeft: view.left + area.clientLeft, areaRight: view.left + area.clientLeft + area.clientWidth,
              boxLeft: box.left, boxRight: box.right, boxTop: box.top, boxBottom: box.bottom,
              svgLeft: svg.left, svgRight: svg.right, svgTop: svg.top, svgBottom: svg.bottom,
              scrollLeft: area.scrollLeft, maxScroll: area.scrollWidth - area.clientWidth};)");
  };
  {
    SCOPED_TRACE("narrower: centred");
    const Json l = layout();
    // Centred means the gaps on the left and on the right are equal to within 2 px.
    EXPECT_NEAR(l["boxLeft"].get<double>() - l["areaLeft"].get<double>(),
                l["areaRight"].get<double>() - l["boxRight"].get<double>(), 2)
        << l.dump();
    // A page narrower than the viewer leaves nothing to scroll sideways.
    EXPECT_EQ(l["maxScroll"].get<double>(), 0);
  }

  dialogs_->answer_open({wide.string()});
  ASSERT_TRUE(input_->click("label"));
  // The wide package has one page, so "1 / 1" shows it replaced the sample.
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 1'"));
  ASSERT_TRUE(page_shown());
  const Json area = eval("const b = document.querySelector('.page-content').getBoundingClientRect();"
                         " return [b.left + b.width / 2, b.top + b.height / 2];");
  // The wheel all the way to the left, then all the way to the right.
  input_->scroll_at(area[0].get<double>(), area[1].get<double>(), 6, 40);
  // The scroll may still be gliding when the wheel stops.
  EXPECT_TRUE(wait_until("document.querySelector('.page-content').scrollLeft === 0"));
  {
    SCOPED_TRACE("at the left end");
    const Json l = layout();
    EXPECT_EQ(l["scrollLeft"].get<double>(), 0) << l.dump();
    EXPECT_GT(l["maxScroll"].get<double>(), 1000) << "the page is wider than the viewer";
    EXPECT_GE(l["svgLeft"].get<double>(), l["areaLeft"].get<double>()) << "the page's left edge is in view";
    EXPECT_LE(l["boxLeft"].get<double>(), l["svgLeft"].get<double>()) << "the white box covers the page";
    EXPECT_GE(l["boxRight"].get<double>(), l["svgRight"].get<double>()) << "the white box covers the page";
    EXPECT_LE(l["boxTop"].get<double>(), l["svgTop"].get<double>());
    EXPECT_GE(l["boxBottom"].get<double>(), l["svgBottom"].get<double>());
  }
  snapshot("window_messages_wide_left.png");
  input_->scroll_at(area[0].get<double>(), area[1].get<double>(), 7, 80);
  // Allows 1 px short of the end, because fractional scroll sizes can keep scrollLeft just below
  // the maximum.
  EXPECT_TRUE(wait_until("(() => { const a = document.querySelector('.page-content');"
                         " return a.scrollLeft >= a.scrollWidth - a.clientWidth - 1; })()"));
  {
    SCOPED_TRACE("at the right end");
    const Json l = layout();
    // At the right end the page's right edge must be in view, as its left edge was at the left
    // end.
    EXPECT_NEAR(l["scrollLeft"].get<double>(), l["maxScroll"].get<double>(), 1) << l.dump();
    EXPECT_LE(l["svgRight"].get<double>(), l["areaRight"].get<double>()) << "the page's right edge is in view";
  }
}

// ---- the dark theme ---------------------------------------------------------

// The labels of the toolbar whose contrast with what is behind them is below
// 4.5:1 (the usual threshold for text), with their ratios; disabled buttons
// are left out.
constexpr std::string_view kLowContrastLabels = R"(
  const rgba = (text) => {
    const parts = text.match(/rgba?\(([^)]+)\)/)[1].split(',').map(Number);
    return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
  };
  const luminance = (colour) => {
    const channel = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour[0]) + 0.7152 * channel(colour[1]) + 0.0722 * channel(colour[2]);
  };
  const behind = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const colour = rgba(getComputedStyle(e).backgroundColor);
      if (colour[3] > 0) layers.push(colour);
      if (colour[3] >= 1) break;
    }
    let out = [255, 255, 255];
    for (const c of layers.reverse()) out = out.map((v, i) => v * (1 - c[3]) + c[i] * c[3]);
    return out;
  };
  const low = [];
  for (const element of document.querySelectorAll('.top-toolbar *')) {
    const own = [...element.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim();
    if (!/[\p{L}\p{N}]/u.test(own) || element.closest('button:disabled') || element.getClientRects().length === 0) {
      continue;
    }
    const back = behind(element);
    const fore = rgba(getComputedStyle(element).color);
    const text = fore.slice(0, 3).map((v, i) => v * fore[3] + back[i] * (1 - fore[3]));
    const [a, b] = [luminance(text), luminance(back)];
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < 4.5) low.push(own + ': ' + ratio.toFixed(2));
  }
  return low;)";

TEST_F(WindowMessagesTest, TheDarkThemeKeepsEveryLabelReadable) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  const auto check_tabs = [&](const char* theme) {
    // Each toolbar tab is opened in turn, because each one shows different labels.
    for (const char* tab : {"开始", "插入", "审核", "视图", "工具"}) {
      SCOPED_TRACE(std::string(theme) + ", tab " + tab);
      click_on_text(".toolbar-tab-button", tab);
      // A weight of 600 marks the selected tab, so the labels are checked only after the tab has
      // switched.
      ASSERT_TRUE(wait_until("[...document.querySelectorAll('.toolbar-tab-button')].find((b) => b.textContent === " +
                             Json(tab).dump() + ").style.fontWeight === '600'"));
      // An empty array means no visible, enabled label falls below 4.5:1.
      EXPECT_EQ(eval(kLowContrastLabels), Json::array());
    }
  };
  check_tabs("light");
  // The theme button twice: the start value, then light, then dark.
  click_on_text("button", "切换主题");
  click_on_text("button", "切换主题");
  ASSERT_TRUE(wait_until("document.querySelector('.top-toolbar').textContent.includes('\u2600')"))
      << "the sun icon of the dark theme";
  check_tabs("dark");
  click_on_text(".toolbar-tab-button", "开始");
  ASSERT_TRUE(page_shown());
  snapshot("window_messages_dark_theme.png");
}

// ---- the web process --------------------------------------------------------

TEST_F(WindowMessagesTest, AfterTheWebProcessEndsTheWindowShowsTheDocumentAgain) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  ASSERT_TRUE(input_->click(".page-indicator + .nav-button"));
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 2'"));

  ::testing::internal::CaptureStderr();
  // Records that the interface had loaded before the flag is cleared, so a reload can be told
  // apart from the first load.
  const int loads = recorder_.loaded ? 1 : 0;
  recorder_.loaded = false;
  // Ends the web process as a crash would; the window is expected to load the interface again on
  // its own.
  webkit_web_view_terminate_web_process(window_->web_view());
  const bool reloaded = host::testing::run_until([&] { return recorder_.loaded; });
  // Runs a little longer so the restored document has time to be drawn.
  host::testing::run_for(std::chrono::milliseconds(200));
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Checked only after the stderr capture has ended, so an early return cannot leave it running.
  ASSERT_EQ(loads, 1);
  ASSERT_TRUE(reloaded) << "the interface is loaded again";
  EXPECT_NE(err.find("The web view's process was ended; loading the interface again\n"), std::string::npos) << err;

  ASSERT_TRUE(page_shown());
  // The reload restores both the document and the page it was on.
  EXPECT_EQ(indicator(), "2 / 2") << "the same document, at the same page";
  // "Paths" is text on the second page, which confirms which page is drawn.
  EXPECT_NE(page_text().find("Paths"), std::string::npos);
  EXPECT_EQ(eval("return document.querySelectorAll('.thumbnail svg').length;"), 2);
  // And it answers.
  ASSERT_TRUE(input_->click(".page-controls > .nav-button"));
  EXPECT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 2'"));
  EXPECT_NE(page_text().find("Marlinde sample"), std::string::npos);
  // No batch sent to the reloaded interface failed.
  EXPECT_TRUE(recorder_.batch_errors.empty());

  // A page that keeps ending its process is not loaded again and again:
  // twice more within the minute, then no more.
  for (int end = 2; end <= 3; ++end) {
    recorder_.loaded = false;
    ::testing::internal::CaptureStderr();
    webkit_web_view_terminate_web_process(window_->web_view());
    const bool again = host::testing::run_until([&] { return recorder_.loaded; });
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(again) << "end " << end;
    ASSERT_TRUE(page_shown());
  }
  recorder_.loaded = false;
  // Captures stderr from here on so the refusal message can be waited for.
  host::CapturedOutput last(host::CapturedOutput::Stream::Err);
  webkit_web_view_terminate_web_process(window_->web_view());
  EXPECT_TRUE(last.wait_for("The web view's process was ended again; the interface is not loaded again\n"))
      << last.text();
  // Waits long enough for a reload to show if one were still attempted.
  host::testing::run_for(std::chrono::seconds(2));
  EXPECT_FALSE(recorder_.loaded);
}

}  // namespace
}  // namespace marlinde
