// The host window with an app mounted: the window itself, what it refuses to
// load, the file chooser and the save dialog answered by injection, and the
// native file read behind a file input.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "webui/component.h"
#include "webui/hooks.h"
#include "webui/host/file_read.h"
#include "webui/host/gobject_ptr.h"
#include "webui/host/native_dialogs.h"
#include "webui/host/testing/connection_counter.h"
#include "webui/host/testing/toplevels.h"
#include "webui/host/window_fixture.h"
#include "webui/testing/stage.h"

namespace webui::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Json = nlohmann::json;
using testing::ConnectionCounter;

// With no root mounted, only the bootstrap page is checked: the GTK window carries the title the
// fixture passes, its one child is the web view, its default size is at least 1024 by 768, and the
// page sits at its own app URL under a content security policy that refuses every source except
// data: images and fonts and inline styles.
TEST_F(WindowTest, OneWebViewInATitledWindowWithoutMenuBar) {
  open();
  GtkWindow* gtk_window = window_->gtk_window();
  ASSERT_NE(gtk_window, nullptr);
  EXPECT_STREQ(gtk_window_get_title(gtk_window), "Marlinde");
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(gtk_window)), GTK_WIDGET(window_->web_view()))
      << "the web view is the window's only child: no menu bar";
  gint width = 0;
  gint height = 0;
  gtk_window_get_default_size(gtk_window, &width, &height);
  EXPECT_GE(width, 1024);
  EXPECT_GE(height, 768);

  EXPECT_EQ(eval("return location.href;"), "webui://app/");
  EXPECT_EQ(eval("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;"),
            "default-src 'none'; img-src data:; font-src data:; style-src 'unsafe-inline'");
  // Nothing is mounted, so no edit has reached the page and the body must hold no node at all, not
  // even whitespace text.
  EXPECT_EQ(eval("return document.body.childNodes.length;"), 0) << "the app's container starts empty";
}

TEST_F(WindowTest, NothingButTheBootstrapPageLoads) {
  // A port of 0 would mean the connection counter has nothing listening, and every URL built from
  // it below would test nothing.
  ConnectionCounter server;
  ASSERT_NE(server.port(), 0);
  open();

  // Markup from a document asks for remote resources in every way it can.
  const std::string markup = "<img src='" + server.url("/img") + "'>" + "<link rel='stylesheet' href='" +
                             server.url("/css") + "'>" + "<iframe src='" + server.url("/frame") + "'></iframe>" +
                             "<div style=\"background: url('" + server.url("/bg") + "')\">x</div>" +
                             "<style>@import url('" + server.url("/import") + "'); @font-face { font-family: f; src: url('" +
                             server.url("/font") + "'); } p { font-family: f; }</style><p>text</p>" +
                             "<object data='" + server.url("/object") + "'></object>" +
                             "<meta http-equiv='refresh' content='0; url=" + server.url("/refresh") + "'>" +
                             "<a id='link' href='" + server.url("/link") + "' style='display:block;width:100px;height:40px'>link</a>" +
                             "<a id='blank' target='_blank' href='" + server.url("/blank") +
                             "' style='display:block;width:100px;height:40px'>new window</a>";
  // The markup goes in as a JSON string literal, which is also a valid JavaScript string, so none
  // of its quotes need escaping by hand.
  eval("const t = document.createElement('template'); t.innerHTML = " + Json(markup).dump() +
       "; document.body.append(t.content);");
  // Each way out of the page is tried in turn: a real click on a plain link and on a target _blank
  // link, an assignment to location.href, window.open, and a scripted click.
  ASSERT_TRUE(page_->click("#link"));
  ASSERT_TRUE(page_->click("#blank"));
  eval("location.href = " + Json(server.url("/assign")).dump() + ";");
  eval("window.open(" + Json(server.url("/open")).dump() + ");");
  eval("document.querySelector('#link').click();");
  // A fixed second, not a wait on a condition, so that every request that was going to happen has
  // time to reach the server or the recorder before anything is counted.
  testing::run_for(std::chrono::milliseconds(1000));

  // No connection at all means no image, style, font, frame, object or navigation reached the
  // network.
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(eval("return location.href;"), "webui://app/");
  EXPECT_FALSE(recorder_.refused.empty());
  for (const std::string& refused : recorder_.refused) {
    EXPECT_TRUE(refused.starts_with(server.url("/"))) << refused;
  }
  // Only a superset is asked for: the link click and the location assignment must both be
  // reported, while other attempts may or may not appear among the refused URLs.
  EXPECT_THAT(recorder_.refused, ::testing::IsSupersetOf({server.url("/link"), server.url("/assign")}));
  // Applying an empty edit list still returns 0, so the page's bridge answers after all the
  // refusals.
  EXPECT_EQ(eval("return webui.apply('[]');"), 0) << "the bridge still runs";
}

TEST_F(WindowTest, TheWebViewsOwnContextMenuNeverOpens) {
  open();
  // The body is made a full viewport tall so that the right click at 200,200 (button 3) lands on
  // the document; the page counts its own contextmenu events in window.menus.
  eval("window.menus = 0; document.addEventListener('contextmenu', () => { ++window.menus; });"
       "document.body.style.height = '100vh';");
  page_->click_at(200, 200, 3);
  EXPECT_EQ(eval("return window.menus;"), 1) << "the page still gets the event";
  EXPECT_TRUE(testing::run_until([&] { return recorder_.context_menus > 0; }));
  // A further 200 ms lets a second report arrive if one were coming, so the count of exactly 1
  // means one report per click.
  testing::run_for(std::chrono::milliseconds(200));
  EXPECT_EQ(recorder_.context_menus, 1);
  // Any popup the web view showed would be another visible toplevel; g_list_free frees only the
  // list, not the windows in it.
  GList* toplevels = gtk_window_list_toplevels();
  int visible = 0;
  for (GList* item = toplevels; item != nullptr; item = item->next) visible += gtk_widget_get_visible(GTK_WIDGET(item->data));
  g_list_free(toplevels);
  EXPECT_EQ(visible, 1) << "only the window itself is shown";
}

// The page's scrollbars stay where they are: they take their room beside
// what they scroll, and do not come and fade out over it at every move of
// the pointer (an overlay scrollbar takes no room).
TEST_F(WindowTest, ScrollbarsTakeTheirRoomAndStay) {
  open();
  // The box is 200 by 100 with 400 by 400 content, so it overflows both ways; offset size minus
  // client size is the room each scrollbar takes, which is 0 for an overlay scrollbar.
  const Json room = eval(R"(
    const box = document.createElement('div');
    box.style.cssText = 'width: 200px; height: 100px; overflow: auto;';
    box.innerHTML = '<div style="width: 400px; height: 400px"></div>';
    document.body.append(box);
    return [box.offsetWidth - box.clientWidth, box.offsetHeight - box.clientHeight];)");
  ASSERT_TRUE(room.is_array());
  EXPECT_GT(room[0].get<int>(), 0) << "the vertical scrollbar";
  EXPECT_GT(room[1].get<int>(), 0) << "the horizontal scrollbar";
  // Starts as TRUE so that, if the property were not read, the check fails instead of passing.
  gboolean overlay = TRUE;
  g_object_get(gtk_settings_get_default(), "gtk-overlay-scrolling", &overlay, nullptr);
  EXPECT_FALSE(overlay) << "the toolkit's own scrolled views too";
}

// ---- live properties ------------------------------------------------------

Node chooser(Scope& cx) {
  // The initial value "b" names the second of the three options below.
  auto choice = use_signal(cx, std::string("b"));
  // The value is a live property, not an attribute, so the reconciler sets it only after the
  // options exist; the next test checks that order.
  return el("div").child(el("select")
                             .prop("value", choice.get())
                             .on("change", [choice](const Event& event) { choice.set(event.value); })
                             .child(el("option").attr("value", "a").child(text("A")))
                             .child(el("option").attr("value", "b").child(text("B")))
                             .child(el("option").attr("value", "c").child(text("C"))));
}

TEST_F(WindowTest, ASelectMountedWithAValueShowsThatOption) {
  open(component(chooser));
  EXPECT_EQ(eval("return document.querySelector('select').value;"), "b");
  // Index 1, not 0, shows the value found its option rather than falling back to the first.
  EXPECT_EQ(eval("return document.querySelector('select').selectedIndex;"), 1);
}

// ---- messages that cannot be read ----------------------------------------

Node echo(Scope& cx) {
  auto typed = use_signal(cx, std::string());
  auto clicks = use_signal(cx, 0);
  // The input copies its value into the paragraph through `typed`; the button counts clicks in its
  // own text, so each path can be checked on its own.
  return el("div")
      .child(el("input").on("input", [typed](const Event& event) { typed.set(event.value); }))
      .child(el("button")
                 .attr("style", "width:100px; height:40px")
                 .on("click", [clicks](const Event&) { clicks.set(clicks.get() + 1); })
                 .child(text("clicks " + std::to_string(clicks.get()))))
      .child(el("p").child(text(typed.get())));
}

// A lone surrogate in a field's value makes a message no JSON reader takes;
// that one event is dropped with a line and the program goes on.
TEST_F(WindowTest, AMessageThatCannotBeReadIsDroppedAndTheProgramGoesOn) {
  // Stderr is captured only after open, so the drop lines counted below come from this test's
  // messages alone.
  open(component(echo));
  ::testing::internal::CaptureStderr();
  // Two unreadable messages are sent: the input event carrying the lone surrogate, and a raw
  // postMessage of the number 42, which is not text; hence the two drop lines and the one ending
  // "not text".
  eval("const input = document.querySelector('input'); input.value = 'a\\uD800b';"
       "input.dispatchEvent(new Event('input', {bubbles: true}));"
       "window.webkit.messageHandlers.webui.postMessage(42);");
  // Gives both messages time to be handled before the click that proves the app still runs.
  testing::run_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(page_->click("button"));
  const bool clicked = wait_for("return document.querySelector('button').textContent === 'clicks 1';");
  // The capture is taken before any EXPECT so that it always ends, even when the click test
  // failed.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(clicked) << "the app still takes events";
  constexpr std::string_view kLine = "Dropped a message from the page that cannot be read: ";
  int lines = 0;
  // Searching again from at + 1 steps past the line just found; with two drops the loop runs
  // twice.
  for (auto at = err.find(kLine); at != std::string::npos; at = err.find(kLine, at + 1)) ++lines;
  EXPECT_EQ(lines, 2) << err;
  EXPECT_THAT(err, ::testing::HasSubstr("cannot be read: not text\n"));
  // The paragraph stays empty: the dropped input event never reached the `typed` signal.
  EXPECT_EQ(eval("return document.querySelector('p').textContent;"), "");
}

// ---- the file input ---------------------------------------------------------

struct Files {
  // `chosen` holds the paths of the last change event, `read` the outcome of reading the first,
  // and `changes` counts change events so a repeat of the same choice still shows.
  std::vector<std::string> chosen;
  std::string read;
  int changes = 0;
  bool operator==(const Files&) const = default;
};

Task read_chosen(std::string path, Signal<Files> files) {
  FileBytes bytes = co_await read_file(path, 1 << 20);
  // Shows either the byte count, as "1234 bytes", or "failed: " followed by the error text.
  files.write()->read = bytes ? std::to_string(bytes->size()) + " bytes" : "failed: " + bytes.error();
}

Node file_picker(Scope& cx) {
  auto files = use_signal(cx, Files{});
  const Spawner spawner = cx.spawner();
  const Files shown = files.get();
  std::string chosen;
  // Each path is bracketed so its bounds are exact: choosing a and b shows "[a][b]", and an empty
  // choice shows nothing.
  for (const std::string& path : shown.chosen) chosen += "[" + path + "]";
  return el("div")
      .child(el("input")
                 .attr("type", "file")
                 .attr("accept", " .OFD ,application/pdf")
                 .attr("style", "position:absolute; left:10px; top:10px; width:200px; height:30px")
                 .on("change",
                     [files, spawner](const Event& event) {
                       {
                         // The inner block ends the write handle's scope before the read task is
                         // spawned with the same signal.
                         auto state = files.write();
                         state->chosen = event.files;
                         ++state->changes;
                       }
                       // An empty file list starts no read; only the first path is read.
                       if (!event.files.empty()) spawner.spawn(read_chosen(event.files.front(), files));
                     }))
      .child(el("p").attr("id", "chosen").child(text(chosen)))
      .child(el("p").attr("id", "read").child(text(shown.read)))
      .child(el("p").attr("id", "changes").child(text(std::to_string(shown.changes))));
}

// Each test gets a directory under the test temp dir, emptied before the test and removed after
// it.
class FileInputTest : public WindowTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / "webui-host-files";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The window goes down before its files are removed.
    WindowTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string& name, std::size_t size) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the file holds all `size`
    // bytes of 'x' when its path is returned.
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }
  std::string shown(const char* id) {
    return eval(std::string("return document.getElementById('") + id + "').textContent;").get<std::string>();
  }
  bool wait_for_changes(int changes) {
    return wait_for("return document.getElementById('changes').textContent === '" + std::to_string(changes) + "';");
  }

  std::filesystem::path dir_;
};

TEST_F(FileInputTest, TheChooserIsAnsweredNativelyAndTheFileReadWithGio) {
  const std::string path = write("文档 one.ofd", 1234);
  // Created before open so both paths exist when the chooser is answered.
  const std::string not_text = write("\xff\xfe.ofd", 7);  // a native name that is not UTF-8
  open(component(file_picker));

  // Answers are queued before the click; the click on the file input makes the window ask the
  // scripted dialogs, which hand back this answer.
  dialogs_->answer_open({path});
  ASSERT_TRUE(page_->click("input"));
  ASSERT_TRUE(wait_for_changes(1));
  ASSERT_EQ(dialogs_->open_requests().size(), 1u);
  // The request comes from the accept attribute, trimmed and lower-cased, with multiple false
  // because the input has no multiple attribute.
  EXPECT_EQ(dialogs_->open_requests()[0], (OpenRequest{.accept = {".ofd", "application/pdf"}, .multiple = false}));
  EXPECT_EQ(shown("chosen"), "[" + path + "]");
  EXPECT_TRUE(wait_for("return document.getElementById('read').textContent === '1234 bytes';"));
  // The page sees the file's base name, with its non-ASCII characters and space unchanged.
  EXPECT_EQ(eval("return document.querySelector('input').files[0].name;"), "文档 one.ofd");

  // Choosing the same file again is a new choice.
  dialogs_->answer_open({path});
  ASSERT_TRUE(page_->click("input"));
  EXPECT_TRUE(wait_for_changes(2));

  // Cancelled: no change at all.
  ASSERT_TRUE(page_->click("input"));
  testing::run_for(std::chrono::milliseconds(300));
  // A third request was made though only two answers were queued, so the chooser was still asked
  // and its empty answer changed nothing.
  EXPECT_EQ(dialogs_->open_requests().size(), 3u);
  EXPECT_EQ(shown("changes"), "2");

  // A single input takes one file even when given more; paths need not be text.
  dialogs_->answer_open({not_text, path});
  // The non-UTF-8 path comes first, so it is the file that is read, and its 7 bytes show that
  // reading it succeeded.
  ASSERT_TRUE(page_->click("input"));
  ASSERT_TRUE(wait_for_changes(3));
  EXPECT_TRUE(wait_for("return document.getElementById('read').textContent === '7 bytes';"));
}

TEST_F(FileInputTest, ThePageCannotNameAFileTheUserDidNotChoose) {
  const std::string path = write("chosen.ofd", 10);
  open(component(file_picker));
  dialogs_->answer_open({path});
  ASSERT_TRUE(page_->click("input"));
  ASSERT_TRUE(wait_for_changes(1));

  // A forged change event carrying a path of its own (or a bad token).
  eval("const input = document.querySelector('input');"
       "webui.filesChosen(['/etc/passwd', '7', '0']);"
       "input.dispatchEvent(new Event('change'));");
  // The event still reaches the app and bumps the count to 2, yet the chosen list holds only the
  // path the user picked.
  ASSERT_TRUE(wait_for_changes(2));
  EXPECT_EQ(shown("chosen"), "[" + path + "]") << "only the token of the chosen file resolves";
}

// ---- the save dialog ---------------------------------------------------------

Task ask_where_to_save(Desktop desktop, Signal<std::string> answer) {
  // The filter name and suggested name are non-ASCII so the request is compared intact below.
  const SaveRequest request{.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = "报告.ofd"};
  // The task waits here until the dialog answers; an empty optional means the user cancelled.
  std::optional<std::string> path = co_await desktop.save_dialog(request);
  answer.set(path ? "saved to " + *path : "cancelled");
}

TEST_F(WindowTest, TheSaveDialogIsAwaitedByATask) {
  webui::testing::Body body = [](Scope& cx) {
    auto answer = use_signal(cx, std::string());
    // The Desktop comes from the root context that open's provide callback sets from the window.
    const auto desktop = use_context<Desktop>(cx);
    const Spawner spawner = cx.spawner();
    return el("div")
        .child(el("button")
                   .attr("style", "width:100px; height:30px")
                   .on("click", [desktop, answer, spawner](const Event&) {
                     spawner.spawn(ask_where_to_save(desktop, answer));
                   })
                   .child(text("save")))
        .child(el("p").child(text(answer.get())));
  };
  // Answers are consumed in order: the first click gets the path, the second gets a cancel.
  dialogs_->answer_save("/tmp/out/报告.ofd");
  dialogs_->answer_save(std::nullopt);
  open(webui::testing::staged(body), [](App& app, Window& window) { app.provide_root_context(window.desktop()); });

  ASSERT_TRUE(page_->click("button"));
  EXPECT_TRUE(wait_for("return document.querySelector('p').textContent === 'saved to /tmp/out/报告.ofd';"));
  ASSERT_TRUE(page_->click("button"));
  EXPECT_TRUE(wait_for("return document.querySelector('p').textContent === 'cancelled';"));
  // Two identical requests, one per click, show each click asked exactly once.
  EXPECT_THAT(dialogs_->save_requests(),
              ElementsAre(SaveRequest{"OFD 文件", "*.ofd", "报告.ofd"}, SaveRequest{"OFD 文件", "*.ofd", "报告.ofd"}));
}

// ---- the native dialogs ------------------------------------------------------
// GTK's own choosers (no desktop portal here), answered through their widgets.

GtkFileChooserDialog* shown_chooser() {
  // Returns null until a file chooser dialog is shown, so callers poll it with run_until.
  GtkWindow* shown = testing::shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG);
  return shown != nullptr ? GTK_FILE_CHOOSER_DIALOG(shown) : nullptr;
}

bool filter_takes(GtkFileFilter* filter, const char* name, const char* mime_type) {
  // Only a display name and a MIME type are filled in, so a filter can be tried without any real
  // file.
  GtkFileFilterInfo info{};
  info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_MIME_TYPE);
  info.display_name = name;
  info.mime_type = mime_type;
  return gtk_file_filter_filter(filter, &info);
}

TEST_F(WindowTest, NativeDialogsAreModalAndHonourTheirRequests) {
  open();
  // NativeDialogs is driven directly here, not the scripted dialogs the fixture gives the window.
  NativeDialogs native(window_->gtk_window());

  std::optional<std::vector<std::string>> files;
  native.choose_files({.accept = {".ofd", "application/pdf"}, .multiple = true},
                      [&](std::vector<std::string> paths) { files = std::move(paths); });
  GtkFileChooserDialog* open_dialog = nullptr;
  // The dialog appears only once the loop runs, so its showing is polled.
  ASSERT_TRUE(testing::run_until([&] { return (open_dialog = shown_chooser()) != nullptr; }));
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(open_dialog)));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(open_dialog)), window_->gtk_window());
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(open_dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_TRUE(gtk_file_chooser_get_select_multiple(chooser));
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  ASSERT_NE(filter, nullptr);
  // The filter's name joins the accepted entries, with the extension shown as the pattern "*.ofd".
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "*.ofd, application/pdf");
  // The upper-case name passes on its extension despite an unrelated MIME type, a PDF passes on
  // its MIME type alone without an extension, and plain text passes neither.
  EXPECT_TRUE(filter_takes(filter, "Report.OFD", "application/octet-stream"));
  EXPECT_TRUE(filter_takes(filter, "paper", "application/pdf"));
  EXPECT_FALSE(filter_takes(filter, "notes.txt", "text/plain"));
  gtk_dialog_response(GTK_DIALOG(open_dialog), GTK_RESPONSE_CANCEL);
  // The callback runs after the cancel response, so the optional is polled; an empty vector is
  // what cancel gives.
  ASSERT_TRUE(testing::run_until([&] { return files.has_value(); }));
  EXPECT_THAT(*files, IsEmpty()) << "cancelled";

  const std::string folder = ::testing::TempDir();
  // The outer optional records that the callback ran, the inner whether it gave a path or a
  // cancel.
  std::optional<std::optional<std::string>> saved;
  native.choose_save_path({.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = "报告.ofd"},
                          [&](std::optional<std::string> path) { saved = std::move(path); });
  GtkFileChooserDialog* save_dialog = nullptr;
  ASSERT_TRUE(testing::run_until([&] { return (save_dialog = shown_chooser()) != nullptr; }));
  chooser = GTK_FILE_CHOOSER(save_dialog);
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(save_dialog)));
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
  EXPECT_STREQ(gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser)), "OFD 文件");
  const GCharPtr name(gtk_file_chooser_get_current_name(chooser));
  EXPECT_STREQ(name.get(), "报告.ofd");
  // Points the dialog at the temp dir so the accepted path is predictable.
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  // The chooser accepts only once it has loaded the folder; a hand would
  // click again too.
  GtkWidget* save_button = gtk_dialog_get_widget_for_response(GTK_DIALOG(save_dialog), GTK_RESPONSE_ACCEPT);
  const auto deadline = std::chrono::steady_clock::now() + testing::kPatience;
  // Clicks save repeatedly, waiting up to 500 ms after each, until an answer comes or the patience
  // runs out.
  while (!saved.has_value() && std::chrono::steady_clock::now() < deadline) {
    gtk_button_clicked(GTK_BUTTON(save_button));
    testing::run_until([&] { return saved.has_value(); }, std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(saved.has_value());
  ASSERT_TRUE(saved->has_value());
  // The answer is the chosen folder joined with the suggested name.
  EXPECT_EQ(std::filesystem::path(**saved), std::filesystem::path(folder) / "报告.ofd");
}

// The save dialog starts beside the file the document came from, under
// its name; a name that is no UTF-8 shows as near as it can be.
TEST_F(WindowTest, TheSaveDialogStartsInTheFolderWithTheNameGiven) {
  open();
  NativeDialogs native(window_->gtk_window());
  struct Case {
    std::string name;
    const char* shown;
  };
  // The first name is shown unchanged; the second holds a byte that is not UTF-8 and must show as
  // the second string given.
  const Case cases[] = {{"发票 7.ofd", "发票 7.ofd"}, {"bad\xff.ofd", "bad\xef\xbf\xbd.ofd"}};
  for (const Case& c : cases) {
    // Failures inside the loop are labelled with the name expected in that case.
    SCOPED_TRACE(c.shown);
    std::optional<std::optional<std::string>> answer;
    native.choose_save_path(
        {.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = c.name, .folder = MARLINDE_TEST_OUTPUT_DIR},
        [&](std::optional<std::string> path) { answer = std::move(path); });
    GtkFileChooserDialog* dialog = nullptr;
    ASSERT_TRUE(testing::run_until([&] { return (dialog = shown_chooser()) != nullptr; }));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // The dialog reads its folder before it names it.
    GCharPtr folder;
    // The current folder reads as null until the dialog has loaded it, so it is polled.
    ASSERT_TRUE(testing::run_until([&] {
      folder.reset(gtk_file_chooser_get_current_folder(chooser));
      return folder != nullptr;
    }));
    EXPECT_STREQ(folder.get(), MARLINDE_TEST_OUTPUT_DIR);
    const GCharPtr name(gtk_file_chooser_get_current_name(chooser));
    EXPECT_STREQ(name.get(), c.shown);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(testing::run_until([&] { return answer.has_value(); }));
    // Cancel runs the callback with no path: the outer optional is set, the inner is empty.
    EXPECT_FALSE(answer->has_value());
  }
}

}  // namespace
}  // namespace webui::host
