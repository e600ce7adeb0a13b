#include "webui/host/print_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include "webui/host/desktop.h"
#include "webui/host/gobject_ptr.h"
#include "webui/host/web_settings.h"

namespace webui::host {

namespace {

// The file printer of GTK's print backends.
constexpr const char* kFilePrinter = "Print to File";

// A length for GTK: negative and non-finite lengths are none.
double length_mm(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

GtkPaperSize* paper_size(const PrintSetup& setup) {
  struct Named {
    std::string_view name;
    const char* gtk_name;
  };
  constexpr Named kNamed[] = {{"A4", GTK_PAPER_NAME_A4},
                              {"A3", GTK_PAPER_NAME_A3},
                              {"A5", GTK_PAPER_NAME_A5},
                              {"Letter", GTK_PAPER_NAME_LETTER},
                              {"Legal", GTK_PAPER_NAME_LEGAL}};
  for (const Named& named : kNamed) {
    if (named.name == setup.paper_name) return gtk_paper_size_new(named.gtk_name);
  }
  return gtk_paper_size_new_custom("custom", setup.paper_name.c_str(), std::max(length_mm(setup.paper_width_mm), 1.0),
                                   std::max(length_mm(setup.paper_height_mm), 1.0), GTK_UNIT_MM);
}

GtkPageOrientation orientation(const PrintSetup& setup) {
  return setup.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
}

// The two margins of one side of the paper, `side` long, shrunk in
// proportion when together they would leave less than a tenth of it to
// print on (the engine refuses a page without room: "Invalid page range").
std::pair<double, double> fitted_margins(double first, double second, double side) {
  first = length_mm(first);
  second = length_mm(second);
  const double most = side * 0.9;
  if (first + second <= most) return {first, second};
  const double shrink = most / (first + second);
  return {first * shrink, second * shrink};
}

GObjectPtr<GtkPageSetup> page_setup(const PrintSetup& setup) {
  GObjectPtr<GtkPageSetup> page(gtk_page_setup_new());
  GtkPaperSize* paper = paper_size(setup);
  gtk_page_setup_set_paper_size(page.get(), paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(page.get(), orientation(setup));
  // Margins are those of the page as printed, turned or not.
  const double width = gtk_page_setup_get_paper_width(page.get(), GTK_UNIT_MM);
  const double height = gtk_page_setup_get_paper_height(page.get(), GTK_UNIT_MM);
  const auto [top, bottom] = fitted_margins(setup.margin_top_mm, setup.margin_bottom_mm, height);
  const auto [left, right] = fitted_margins(setup.margin_left_mm, setup.margin_right_mm, width);
  gtk_page_setup_set_top_margin(page.get(), top, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(page.get(), bottom, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(page.get(), left, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(page.get(), right, GTK_UNIT_MM);
  return page;
}


// PrintView
//
// One print document in its view, from loading to its end. It keeps itself
// alive (`self_`) until the view is closed.
class PrintView final : public std::enable_shared_from_this<PrintView> {
 public:
  PrintView(PrintRequest request, std::shared_ptr<Dialogs> dialogs, HostObserver* observer,
            std::function<void(PrintResult)> done)
      : request_(std::move(request)), dialogs_(std::move(dialogs)), observer_(observer), done_(std::move(done)) {}
  PrintView(const PrintView&) = delete;
  PrintView& operator=(const PrintView&) = delete;
  ~PrintView() { release_view(); }

  void start();
  const PrintRequest& request() const { return request_; }
  void print_with_dialog(GtkWindow* parent);
  void print_to_file(const std::string& pdf_path);
  // The job was dropped, or the user cancelled the dialog.
  void cancelled() { end(PrintOutcome::Cancelled); }

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data);
  static void on_close(WebKitWebView*, gpointer data);

  void run(GtkPrintSettings* settings, GtkPageSetup* page);
  void end(PrintResult result);
  void close_soon();
  void release_view();

  PrintRequest request_;
  std::shared_ptr<Dialogs> dialogs_;
  HostObserver* observer_;
  std::function<void(PrintResult)> done_;
  std::shared_ptr<PrintView> self_;
  WebKitWebView* view_ = nullptr;  // our reference; null once released
  GObjectPtr<WebKitPrintOperation> operation_;
  std::optional<std::string> failure_;  // what the print operation reported
  bool loading_ = true;       // the document's own load is the one navigation allowed
  bool print_asked_ = false;  // its script called window.print()
  bool ended_ = false;
  bool close_asked_ = false;  // its script called window.close(), or the view failed
  bool closing_ = false;
};

// PrintJobHandle
//
// What `Dialogs::print` receives: the first end called goes to the view; a
// handle dropped unused cancels the print.
class PrintJobHandle final : public PrintJob {
 public:
  explicit PrintJobHandle(std::shared_ptr<PrintView> view) : view_(std::move(view)) {}
  ~PrintJobHandle() override {
    if (!used_) view_->cancelled();
  }

  const PrintRequest& request() const override { return view_->request(); }
  void print_with_dialog(GtkWindow* parent) override {
    if (std::exchange(used_, true)) return;
    view_->print_with_dialog(parent);
  }
  void print_to_file(const std::string& pdf_path) override {
    if (std::exchange(used_, true)) return;
    view_->print_to_file(pdf_path);
  }

 private:
  std::shared_ptr<PrintView> view_;
  bool used_ = false;
};

void PrintView::start() {
  self_ = shared_from_this();
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  // The engine's memory cache is what lets every element that shows one
  // picture share its decoded pixels: without it each decodes its own copy
  // and decodes it again at every paint, so a picture drawn a few hundred
  // times takes gigabytes and the page never finishes.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // An empty content manager: no user script, no message handler.
  const GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const GObjectPtr<WebKitSettings> settings = locked_down_settings(PageScripts::Allowed);
  // As browsers print by default: the document's content, not the colours
  // and shadows its boxes have on screen.
  webkit_settings_set_print_backgrounds(settings.get(), FALSE);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                       content.get(), "settings", settings.get(), nullptr));
  g_object_ref_sink(view_);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_close), this);
  webkit_web_view_load_html(view_, request_.html.c_str(), kPrintDocumentUri);
}

gboolean PrintView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer data) {
  auto* view = static_cast<PrintView*>(data);
  const char* uri = nullptr;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    uri = webkit_uri_request_get_uri(
        webkit_response_policy_decision_get_request(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
  } else {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  }
  const std::string_view address = uri != nullptr ? uri : "";
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && view->loading_ && address == kPrintDocumentUri) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
    if (view->observer_ != nullptr) view->observer_->navigation_refused(address);
  }
  return TRUE;
}

void PrintView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<PrintView*>(data)->loading_ = false;
}

gboolean PrintView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* view = static_cast<PrintView*>(data);
  // A refused navigation of the loaded document is no failure of the print.
  if (!view->loading_ || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return TRUE;
  }
  view->close_asked_ = true;
  view->end(std::unexpected(PrintFailure{.step = PrintFailure::Step::Loading, .detail = error->message}));
  return TRUE;
}

void PrintView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* view = static_cast<PrintView*>(data);
  view->close_asked_ = true;
  view->end(std::unexpected(PrintFailure{.step = PrintFailure::Step::Ended}));
}

gboolean PrintView::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto* view = static_cast<PrintView*>(data);
  if (view->print_asked_ || view->ended_) return TRUE;
  view->print_asked_ = true;
  // The dialogs are asked from the loop, not from inside the engine's
  // signal, which the document's script is waiting on.
  auto* pending = new std::weak_ptr<PrintView>(view->weak_from_this());
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer weak) -> gboolean {
        if (const auto alive = static_cast<std::weak_ptr<PrintView>*>(weak)->lock(); alive && !alive->ended_) {
          alive->dialogs_->print(std::make_shared<PrintJobHandle>(alive));
        }
        return G_SOURCE_REMOVE;
      },
      pending, +[](gpointer weak) { delete static_cast<std::weak_ptr<PrintView>*>(weak); });
  return TRUE;  // our own dialog step, not the engine's
}

void PrintView::on_close(WebKitWebView*, gpointer data) {
  auto* view = static_cast<PrintView*>(data);
  view->close_asked_ = true;
  // Closed without asking to print: nothing was printed. A print under way
  // keeps the view until it ends.
  if (!view->print_asked_) view->end(PrintOutcome::Cancelled);
  if (view->ended_) view->close_soon();
}

void PrintView::print_with_dialog(GtkWindow* parent) {
  if (ended_) return;
  struct Pending {
    std::shared_ptr<PrintView> view;
  };
  const GObjectPtr<GtkPrintSettings> settings = print_settings(request_);
  const GObjectPtr<GtkPageSetup> page = page_setup(request_.setup);
  GtkWidget* dialog = gtk_print_unix_dialog_new(request_.title.c_str(), parent);
  GtkPrintUnixDialog* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_settings(print_dialog, settings.get());
  gtk_print_unix_dialog_set_page_setup(print_dialog, page.get());
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  // What the engine does itself when it prints the pages.
  gtk_print_unix_dialog_set_manual_capabilities(
      print_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                         GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                                         GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
                                         GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* answered_dialog, gint response, gpointer data) {
                     const std::unique_ptr<Pending> answered(static_cast<Pending*>(data));
                     GtkPrintUnixDialog* chosen = GTK_PRINT_UNIX_DIALOG(answered_dialog);
                     GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chosen);
                     if (response == GTK_RESPONSE_OK && printer != nullptr) {
                       const GObjectPtr<GtkPrintSettings> chosen_settings(gtk_print_unix_dialog_get_settings(chosen));
                       gtk_print_settings_set_printer(chosen_settings.get(), gtk_printer_get_name(printer));
                       answered->view->run(chosen_settings.get(), gtk_print_unix_dialog_get_page_setup(chosen));
                     } else {
                       answered->view->cancelled();
                     }
                     gtk_widget_destroy(GTK_WIDGET(answered_dialog));
                   }),
                   new Pending{shared_from_this()});
  gtk_widget_show(dialog);
}

void PrintView::print_to_file(const std::string& pdf_path) {
  if (ended_) return;
  GError* raw_error = nullptr;
  const GCharPtr uri(g_filename_to_uri(pdf_path.c_str(), nullptr, &raw_error));
  const GErrorPtr error(raw_error);
  if (!uri) {
    end(std::unexpected(PrintFailure{.detail = error ? error->message : "not an absolute file name"}));
    return;
  }
  const GObjectPtr<GtkPrintSettings> settings = print_settings(request_);
  gtk_print_settings_set_printer(settings.get(), kFilePrinter);
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  const GObjectPtr<GtkPageSetup> page = page_setup(request_.setup);
  run(settings.get(), page.get());
}

void PrintView::run(GtkPrintSettings* settings, GtkPageSetup* page) {
  if (ended_ || view_ == nullptr) return;
  operation_.reset(webkit_print_operation_new(view_));
  webkit_print_operation_set_print_settings(operation_.get(), settings);
  webkit_print_operation_set_page_setup(operation_.get(), page);
  g_signal_connect(operation_.get(), "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                     auto* view = static_cast<PrintView*>(data);
                     if (!view->failure_) view->failure_ = error->message;
                   }),
                   this);
  g_signal_connect(operation_.get(), "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                     auto* view = static_cast<PrintView*>(data);
                     if (view->failure_) {
                       view->end(std::unexpected(PrintFailure{.detail = *view->failure_}));
                     } else {
                       view->end(PrintOutcome::Printed);
                     }
                   }),
                   this);
  webkit_print_operation_print(operation_.get());
}

void PrintView::end(PrintResult result) {
  if (ended_) return;
  ended_ = true;
  if (observer_ != nullptr) observer_->print_ended(result);
  if (done_) std::exchange(done_, {})(std::move(result));
  if (close_asked_) close_soon();
}

// The view goes in a loop job of its own: it may be inside one of its
// signals (or its print operation's) now.
void PrintView::close_soon() {
  if (std::exchange(closing_, true)) return;
  auto* keep = new std::shared_ptr<PrintView>(std::move(self_));
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::shared_ptr<PrintView>*>(data))->release_view();
        return G_SOURCE_REMOVE;
      },
      keep, +[](gpointer data) { delete static_cast<std::shared_ptr<PrintView>*>(data); });
}

void PrintView::release_view() {
  if (operation_) {
    g_signal_handlers_disconnect_by_data(operation_.get(), this);
    operation_.reset();
  }
  if (view_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(view_);
  view_ = nullptr;
}

}  // namespace

GObjectPtr<GtkPrintSettings> print_settings(const PrintRequest& request) {
  GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  GtkPaperSize* paper = paper_size(request.setup);
  gtk_print_settings_set_paper_size(settings.get(), paper);
  gtk_paper_size_free(paper);
  gtk_print_settings_set_orientation(settings.get(), orientation(request.setup));
  gtk_print_settings_set_n_copies(settings.get(), static_cast<gint>(std::clamp(request.setup.copies, 1u, 999u)));
  // The file printer joins its folder and name as file names and only then
  // makes a URI of them: a folder given as a URI leaves it with no file at
  // all, and the dialog's file chooser with an empty name. Its name is text.
  if (!request.file_folder.empty()) {
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_DIR, request.file_folder.c_str());
  }
  if (!request.file_name.empty()) {
    const GCharPtr name(g_filename_display_name(request.file_name.c_str()));
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.get());
  } else if (!request.title.empty()) {
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME, request.title.c_str());
  }
  return settings;
}

void print_in_own_view(PrintRequest request, std::shared_ptr<Dialogs> dialogs, HostObserver* observer,
                       std::function<void(PrintResult)> done) {
  std::make_shared<PrintView>(std::move(request), std::move(dialogs), observer, std::move(done))->start();
}

Future<PrintResult> Desktop::print(PrintRequest request) const {
  auto [future, completer] = make_future<PrintResult>();
  print_in_own_view(std::move(request), dialogs_, observer_,
                    [completer](PrintResult result) { completer.complete(std::move(result)); });
  return future;
}

}  // namespace webui::host
