// Printing in a web view of its own: the page setup given natively, the
// print step answered by injection (a PDF file, or cancelled), failures,
// and what the document can and cannot reach.
#include "webui/host/print_view.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include "webui/host/gobject_ptr.h"
#include "webui/host/native_dialogs.h"
#include "webui/host/testing/connection_counter.h"
#include "webui/host/testing/main_loop.h"
#include "webui/host/testing/pdf_tools.h"
#include "webui/host/testing/recorder.h"
#include "webui/host/testing/scripted_dialogs.h"
#include "webui/host/testing/toplevels.h"

namespace webui::host {
namespace {

using testing::pdf_page_sizes_mm;
using testing::pdf_text;
using testing::pdf_words;

constexpr const char* kPrintScript =
    "window.onload = function () { setTimeout(function () { window.print(); setTimeout(function () { "
    "window.close(); }, 500); }, 100); };";

// The policy naming `script` (and no other) by its SHA-256 digest.
std::string policy_for(const std::string& script) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string policy = "default-src 'none'; img-src data:; font-src data:; style-src 'unsafe-inline'; script-src "
                       "'sha256-" + std::string(encoded) + "'";
  g_free(encoded);
  return policy;
}

// A document of `pages` (each a block of its own on the printed paper)
// whose only allowed script is `script` followed by `print_script`.
std::string document(const std::vector<std::string>& pages, const std::string& script = "",
                     const std::string& extra = "", const std::string& print_script = kPrintScript) {
  const std::string allowed = script + print_script;
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><meta http-equiv=\"Content-Security-Policy\" "
                     "content=\"" + policy_for(allowed) + "\"><title>t</title><style>.page { page-break-after: always; } "
                     ".page:last-child { page-break-after: auto; }</style></head><body>" + extra + "<div>";
  for (const std::string& page : pages) html += "<div class=\"page\">" + page + "</div>";
  return html + "</div><script>" + allowed + "</script></body></html>";
}

// The tree views inside `widget`, its own parts included.
void tree_views(GtkWidget* widget, std::vector<GtkTreeView*>& found) {
  if (GTK_IS_TREE_VIEW(widget)) found.push_back(GTK_TREE_VIEW(widget));
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      +[](GtkWidget* child, gpointer data) { tree_views(child, *static_cast<std::vector<GtkTreeView*>*>(data)); },
      &found);
}

// Selects the printer `name` in the print dialog's printer list, as a click
// on its row does; false while the list does not show it.
bool select_printer(GtkPrintUnixDialog* dialog, const std::string& name) {
  std::vector<GtkTreeView*> views;
  tree_views(GTK_WIDGET(dialog), views);
  for (GtkTreeView* view : views) {
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    // The printer list: icon, name, state, jobs, location, printer.
    if (model == nullptr || gtk_tree_model_get_n_columns(model) != 6 ||
        gtk_tree_model_get_column_type(model, 1) != G_TYPE_STRING) {
      continue;
    }
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
      gchar* shown = nullptr;
      gtk_tree_model_get(model, &row, 1, &shown, -1);
      const GCharPtr owned(shown);
      if (shown != nullptr && name == shown) {
        gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &row);
        return true;
      }
    }
  }
  return false;
}

class PrintViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::init_gtk(); }

  // Prints `request` and waits for its end.
  PrintResult print(PrintRequest request) {
    std::optional<PrintResult> result;
    print_in_own_view(std::move(request), dialogs_, &recorder_, [&](PrintResult ended) { result = ended; });
    EXPECT_TRUE(testing::run_until([&] { return result.has_value(); }));
    return result.value_or(std::unexpected(PrintFailure{.detail = "no end"}));
  }

  std::string pdf(const std::string& name) {
    const std::string path = std::string(MARLINDE_TEST_OUTPUT_DIR) + "/" + name;
    std::filesystem::remove(path);
    return path;
  }

  std::shared_ptr<testing::ScriptedDialogs> dialogs_ = std::make_shared<testing::ScriptedDialogs>();
  testing::Recorder recorder_;
};

TEST_F(PrintViewTest, ThePaperOrientationAndCopiesAreSetNatively) {
  struct Case {
    const char* name;
    PrintSetup setup;
    double width;  // mm, as printed
    double height;
    std::size_t pages;
  };
  const Case cases[] = {
      {"a4", {}, 210, 297, 2},
      {"a3_landscape", {.paper_name = "A3", .paper_width_mm = 297, .paper_height_mm = 420, .landscape = true}, 420,
       297, 2},
      {"letter_two_copies", {.paper_name = "Letter", .paper_width_mm = 215.9, .paper_height_mm = 279.4, .copies = 2},
       215.9, 279.4, 4},
      {"custom", {.paper_name = "Card", .paper_width_mm = 100, .paper_height_mm = 150}, 100, 150, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = pdf(std::string("print_view_") + c.name + ".pdf");
    dialogs_->answer_print(path);
    const PrintRequest request{.title = "doc", .html = document({"page one", "page two"}), .setup = c.setup};
    const PrintResult result = print(request);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, PrintOutcome::Printed);
    EXPECT_EQ(dialogs_->print_requests().back(), request);
    const auto sizes = pdf_page_sizes_mm(path);
    ASSERT_EQ(sizes.size(), c.pages);
    for (const auto& size : sizes) {
      EXPECT_NEAR(size.width, c.width, 0.5);
      EXPECT_NEAR(size.height, c.height, 0.5);
    }
    const std::string text = pdf_text(path);
    EXPECT_NE(text.find("page one"), std::string::npos) << text;
    EXPECT_NE(text.find("page two"), std::string::npos) << text;
  }
}

TEST_F(PrintViewTest, TheMarginsAreSetNativelyAndTooLargeOnesDoNotBreakThePrint) {
  // The first word's place on the paper follows the native margins.
  double left_at_10 = 0;
  for (const double margin : {10.0, 60.0}) {
    const std::string path = pdf("print_view_margin.pdf");
    dialogs_->answer_print(path);
    PrintSetup setup;
    setup.margin_left_mm = margin;
    setup.margin_top_mm = margin;
    ASSERT_TRUE(print({.html = document({"margin"}), .setup = setup}).has_value());
    const auto words = pdf_words(path);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "margin");
    if (margin == 10) {
      left_at_10 = words[0].left;
      EXPECT_NEAR(words[0].left, 10 + 8 * 25.4 / 96, 2) << "the margin and the body's own 8px";
    } else {
      EXPECT_NEAR(words[0].left - left_at_10, 50, 1);
    }
  }
  // Margins past the paper, negative or not finite still print the page.
  for (const double margin : {500.0, -30.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(margin);
    const std::string path = pdf("print_view_bad_margin.pdf");
    dialogs_->answer_print(path);
    PrintSetup setup;
    setup.margin_left_mm = margin;
    setup.margin_right_mm = margin;
    setup.margin_top_mm = margin;
    setup.margin_bottom_mm = margin;
    const PrintResult result = print({.html = document({"x"}), .setup = setup});
    ASSERT_TRUE(result.has_value()) << result.error();
    const auto words = pdf_words(path);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_LT(words[0].left, 210);
    if (margin == 500) {
      EXPECT_NEAR(words[0].left, 94.5 + 8 * 25.4 / 96, 2) << "shrunk to leave a tenth";
    } else {
      EXPECT_LT(words[0].left, 5) << "none";
    }
  }
}

TEST_F(PrintViewTest, TheDocumentReachesNoBridgeNoOpenerAndNoNetworkAndRunsOnlyItsOwnScript) {
  testing::ConnectionCounter server;
  ASSERT_NE(server.port(), 0);
  const std::string facts_script =
      "document.addEventListener('DOMContentLoaded', function () {"
      " document.getElementById('facts').textContent = 'bridge=' + (typeof window.webkit) .length + ' opener=' +"
      " String(window.opener) + ' webui=' + (typeof window.webui).length;"
      " fetch('" + server.url("/fetch") + "').catch(function () {});"
      " try { window.open('" + server.url("/window") + "'); } catch (e) {}"
      " });";
  // Markup of the document asks for remote resources and runs scripts of
  // its own in every way it can.
  const std::string extra =
      "<p id=\"facts\">none</p><img src=\"" + server.url("/img") + "\"><link rel=\"stylesheet\" href=\"" +
      server.url("/css") + "\"><iframe src=\"" + server.url("/frame") + "\"></iframe><script src=\"" +
      server.url("/script") + "\"></script><script>document.title = 'INJECTED'; "
      "document.body.append('INJECTED');</script><img src=\"data:,x\" onerror=\"document.body.append('ONERROR')\">"
      "<div style=\"background: url('" + server.url("/bg") + "')\">styled</div>";
  const std::string path = pdf("print_view_isolated.pdf");
  dialogs_->answer_print(path);
  const PrintResult result = print({.html = document({"page"}, facts_script, extra)});
  ASSERT_TRUE(result.has_value()) << result.error();
  testing::run_for(std::chrono::milliseconds(700));  // the document's close

  const std::string text = pdf_text(path);
  // typeof gives "undefined" (9 letters) for what is not there.
  EXPECT_NE(text.find("bridge=9 opener=null webui=9"), std::string::npos) << text;
  EXPECT_EQ(text.find("INJECTED"), std::string::npos) << text;
  EXPECT_EQ(text.find("ONERROR"), std::string::npos) << text;
  EXPECT_NE(text.find("styled"), std::string::npos) << text;
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(dialogs_->print_requests().size(), 1u);
}

TEST_F(PrintViewTest, CancelledFailedOrClosedWithoutPrintingEachEndOnce) {
  // No answer: the user cancelled; nothing is written.
  const std::string cancelled = pdf("print_view_cancelled.pdf");
  const PrintResult none = print({.html = document({"page"})});
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_EQ(*none, PrintOutcome::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(cancelled));

  // A file that cannot be written: the printing system's reason.
  dialogs_->answer_print(std::string(MARLINDE_TEST_OUTPUT_DIR) + "/no such folder/out.pdf");
  const PrintResult failed = print({.html = document({"page"})});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().step, PrintFailure::Step::Printing);
  EXPECT_FALSE(failed.error().detail.empty());

  // A document that closes without asking to print; one that asks twice.
  const std::string close_only = "window.onload = function () { window.close(); };";
  const std::string html = document({"page"}, "", "", close_only);
  const std::size_t asked = dialogs_->print_requests().size();
  std::optional<PrintResult> result;
  print_in_own_view({.html = html}, dialogs_, &recorder_, [&](PrintResult ended) { result = ended; });
  ASSERT_TRUE(testing::run_until([&] { return result.has_value(); }));
  EXPECT_EQ(result, PrintResult(PrintOutcome::Cancelled));

  const std::string twice = pdf("print_view_twice.pdf");
  dialogs_->answer_print(twice);
  dialogs_->answer_print(twice);
  const std::string again = "window.addEventListener('load', function () { window.print(); });";
  EXPECT_EQ(print({.html = document({"page"}, again)}), PrintResult(PrintOutcome::Printed));
  testing::run_for(std::chrono::milliseconds(800));
  EXPECT_EQ(dialogs_->print_requests().size(), asked + 1) << "the second print() is ignored";
  EXPECT_EQ(recorder_.prints.size(), 4u);
}

// The file printer's folder and name: beside the document's file, under
// its name, when the request names them (a name that is no UTF-8 shown as
// near as it can be); else the job's name in the toolkit's folder.
TEST(PrintSettings, PrintingToAFileStartsWhereTheRequestSays) {
  testing::init_gtk();
  const GObjectPtr<GtkPrintSettings> beside =
      print_settings({.title = "doc", .file_folder = "/home/u/发票", .file_name = "发票 7"});
  EXPECT_STREQ(gtk_print_settings_get(beside.get(), GTK_PRINT_SETTINGS_OUTPUT_DIR), "/home/u/发票");
  EXPECT_STREQ(gtk_print_settings_get(beside.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME), "发票 7");
  const GObjectPtr<GtkPrintSettings> odd = print_settings({.file_name = "bad\xff"});
  EXPECT_STREQ(gtk_print_settings_get(odd.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME), "bad\xef\xbf\xbd");
  const GObjectPtr<GtkPrintSettings> plain = print_settings({.title = "doc"});
  EXPECT_EQ(gtk_print_settings_get(plain.get(), GTK_PRINT_SETTINGS_OUTPUT_DIR), nullptr);
  EXPECT_STREQ(gtk_print_settings_get(plain.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME), "doc");
}

// The desktop's own step: GTK's print dialog, shown without blocking the
// loop and filled in from the request; what the user answers goes on.
TEST_F(PrintViewTest, TheNativeDialogStartsFromTheRequestAndItsAnswerGoesOn) {
  const auto native = std::make_shared<NativeDialogs>(nullptr);
  const PrintSetup setup{.paper_name = "A3", .paper_width_mm = 297, .paper_height_mm = 420, .landscape = true,
                         .margin_top_mm = 12, .copies = 3};
  struct Answer {
    gint response;
    std::string pdf;  // chosen as the printer "Print to File" writes it
    PrintResult result;
  };
  // The request names the document's folder and name: printing to a file
  // starts there, with the printer's extension.
  const std::string pdf = this->pdf("print_view_native.pdf");
  const Answer answers[] = {{GTK_RESPONSE_CANCEL, "", PrintOutcome::Cancelled},
                            {GTK_RESPONSE_OK, pdf, PrintOutcome::Printed}};
  for (const Answer& answer : answers) {
    SCOPED_TRACE(answer.response);
    std::optional<PrintResult> result;
    print_in_own_view({.title = "doc",
                       .html = document({"native"}),
                       .setup = setup,
                       .file_folder = MARLINDE_TEST_OUTPUT_DIR,
                       .file_name = "print_view_native"},
                      native, &recorder_, [&](PrintResult ended) { result = ended; });
    GtkPrintUnixDialog* dialog = nullptr;
    ASSERT_TRUE(testing::run_until([&] {
      GtkWindow* shown = testing::shown_toplevel(GTK_TYPE_PRINT_UNIX_DIALOG);
      dialog = shown != nullptr ? GTK_PRINT_UNIX_DIALOG(shown) : nullptr;
      return dialog != nullptr;
    }));
    EXPECT_FALSE(result.has_value()) << "the dialog waits for the user";
    if (answer.response == GTK_RESPONSE_CANCEL) {
      // What the user sees (written to the build folder).
      testing::run_for(std::chrono::milliseconds(500));
      GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(dialog));
      GdkPixbuf* pixels = gdk_pixbuf_get_from_window(shown, 0, 0, gdk_window_get_width(shown),
                                                     gdk_window_get_height(shown));
      ASSERT_NE(pixels, nullptr);
      EXPECT_TRUE(gdk_pixbuf_save(pixels, (std::string(MARLINDE_TEST_OUTPUT_DIR) + "/print_view_native_dialog.png").c_str(),
                                  "png", nullptr, nullptr));
      g_object_unref(pixels);
    }
    GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(dialog);
    EXPECT_EQ(gtk_page_setup_get_orientation(page), GTK_PAGE_ORIENTATION_LANDSCAPE);
    EXPECT_STREQ(gtk_paper_size_get_name(gtk_page_setup_get_paper_size(page)), GTK_PAPER_NAME_A3);
    EXPECT_DOUBLE_EQ(gtk_page_setup_get_top_margin(page, GTK_UNIT_MM), 12);
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
    EXPECT_EQ(gtk_print_settings_get_n_copies(settings), 3);
    g_object_unref(settings);
    if (!answer.pdf.empty()) {
      // As a user picking "Print to File" and nothing else: the file it
      // offers (what its file chooser starts from) is the document's.
      ASSERT_TRUE(testing::run_until([&] { return select_printer(dialog, "Print to File"); }));
      ASSERT_TRUE(testing::run_until([&] { return gtk_print_unix_dialog_get_selected_printer(dialog) != nullptr; }));
      GtkPrintSettings* offered = gtk_print_unix_dialog_get_settings(dialog);
      const GCharPtr uri(g_filename_to_uri(answer.pdf.c_str(), nullptr, nullptr));
      EXPECT_STREQ(gtk_print_settings_get(offered, GTK_PRINT_SETTINGS_OUTPUT_URI), uri.get());
      g_object_unref(offered);
    }
    gtk_dialog_response(GTK_DIALOG(dialog), answer.response);
    ASSERT_TRUE(testing::run_until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, answer.result);
  }
  const auto sizes = pdf_page_sizes_mm(pdf);
  ASSERT_EQ(sizes.size(), 3u) << "three copies of one page";
  EXPECT_NEAR(sizes[0].width, 420, 0.5);
}

}  // namespace
}  // namespace webui::host
