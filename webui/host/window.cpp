#include "webui/host/window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iterator>
#include <functional>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "webui/fatal.h"
#include "webui/host/gobject_ptr.h"
#include "webui/host/native_dialogs.h"
#include "webui/host/page_assets.h"
#include "webui/host/web_settings.h"

namespace webui::host {

namespace {

using BridgeDone = std::function<void(JSCValue* result, const GError* error)>;

constexpr std::string_view kUnreadableMessage = "Dropped a message from the page that cannot be read: ";

// The page is loaded again after its process ended at most this many times
// within this time.
constexpr std::size_t kMaxRecentEnds = 3;
constexpr std::chrono::seconds kRecentEnds{60};

bool cancelled(const GError* error) { return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// The single argument of a bridge call: the JSON text of an array of
// `items`, each JSON text itself. (The engine passes plain values as
// arguments, not lists.)
GVariant* json_array_argument(const char* name, const std::vector<std::string>& items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) json += ',';
    json += item;
  }
  json += ']';
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, name, g_variant_new_string(json.c_str()));
  return g_variant_dict_end(&arguments);
}

}  // namespace

struct Window::Core : std::enable_shared_from_this<Core> {
  Core(Loop& ui_loop, WindowOptions options)
      : loop(ui_loop), dialogs(std::move(options.dialogs)), observer(options.observer) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  ~Core();

  void build(const WindowOptions& options);
  void load_bootstrap();
  void send_pending();
  void call_bridge(const char* body, GVariant* arguments, BridgeDone done);
  void answer_file_chooser(WebKitFileChooserRequest* request);

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data);
  static gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data);
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data);
  static void on_destroy(GtkWidget*, gpointer data);

  Loop& loop;
  std::shared_ptr<Dialogs> dialogs;
  HostObserver* observer;
  GtkWidget* window = nullptr;     // owned by GTK; null once destroyed
  WebKitWebView* view = nullptr;   // inside `window`
  GObjectPtr<WebKitUserContentManager> content;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  GMainLoop* running = nullptr;    // the loop of `run`, while it runs
  bool loading_bootstrap = false;  // the bootstrap load is the one navigation allowed
  bool page_loaded = false;        // batches wait until the bridge runs
  // How often the bootstrap page was loaded again after its web process
  // ended; answers to calls made into an earlier page are dropped.
  unsigned page_generation = 0;
  std::vector<std::string> pending;
  // When the page's process ended lately, for the limit on loading it again.
  std::vector<std::chrono::steady_clock::time_point> recent_ends;
  // Asked before the window closes at the user's request; none: it closes.
  std::function<bool()> close_guard;
  // Every path the file choosers answered; the page holds only their
  // indices, so it can name no file the user did not choose, and a path
  // need not be valid text to pass through it.
  std::vector<std::string> chosen_paths;
  std::unique_ptr<App> app;
};

void Window::Core::build(const WindowOptions& options) {
  // Scrollbars that stay: overlay scrollbars appear at every move or press
  // of the pointer over a scrollable area (the page, the sidebar) and fade
  // out over about two seconds, and the engine draws every frame of that
  // fade anew. Without a graphics card (software GL) each fade keeps two
  // cores busy for its whole length, so a click that selects, or a pointer
  // crossing the page, made the window lag behind the clicks that followed.
  // The engine takes the toolkit's setting, for the whole process.
  if (GtkSettings* toolkit = gtk_settings_get_default()) {
    g_object_set(toolkit, "gtk-overlay-scrolling", FALSE, nullptr);
  }

  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
  // The engine's memory cache is what lets every element that shows one
  // picture share its decoded pixels: without it each decodes its own copy
  // and decodes it again at every paint, so a picture drawn a few hundred
  // times takes gigabytes and the page never finishes.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

  content.reset(webkit_user_content_manager_new());
  const std::string detailed = std::string("script-message-received::") + page::kMessageHandler;
  g_signal_connect(content.get(), detailed.c_str(), G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content.get(), page::kMessageHandler,
                                                                       page::kScriptWorld);
  const std::string source = page::bridge_script();
  WebKitUserScript* script =
      webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, page::kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);

  // Scripts only from the bridge (a user script): none from page markup.
  const GObjectPtr<WebKitSettings> settings = locked_down_settings(PageScripts::Refused);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                      content.get(), "settings", settings.get(), nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);

  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  if (!dialogs) dialogs = std::make_shared<NativeDialogs>(GTK_WINDOW(window));

  load_bootstrap();
}

void Window::Core::load_bootstrap() {
  loading_bootstrap = true;
  const std::string html(page::kBootstrapHtml);
  webkit_web_view_load_html(view, html.c_str(), page::kBaseUri);
}

Window::Core::~Core() {
  close_guard = nullptr;  // it may hold the app's state
  app.reset();
  g_cancellable_cancel(cancellable.get());
  g_signal_handlers_disconnect_by_data(content.get(), this);
  if (window != nullptr) {
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_widget_destroy(window);
  }
}

void Window::Core::call_bridge(const char* body, GVariant* arguments, BridgeDone done) {
  if (view == nullptr) {
    if (arguments != nullptr) g_variant_unref(g_variant_ref_sink(arguments));
    return;
  }
  webkit_web_view_call_async_javascript_function(
      view, body, -1, arguments, page::kScriptWorld, nullptr, cancellable.get(), AsyncCall::callback,
      AsyncCall::make([done = std::move(done)](GObject* source, GAsyncResult* result) {
        GError* raw_error = nullptr;
        const GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
        const GErrorPtr error(raw_error);
        done(value.get(), error.get());
      }));
}

void Window::Core::send_pending() {
  if (!page_loaded || view == nullptr || pending.empty()) return;
  const std::size_t count = pending.size();
  GVariant* arguments = json_array_argument("batches", pending);
  pending.clear();
  call_bridge("return webui.apply(batches);", arguments,
              [weak = weak_from_this(), generation = page_generation, count](JSCValue*, const GError* error) {
                if (cancelled(error)) return;
                const auto core = weak.lock();
                if (!core || core->page_generation != generation) return;  // a page that is gone
                if (core->app) core->app->batches_applied(count);
                const std::string failure = error != nullptr ? error->message : "";
                if (core->observer != nullptr) core->observer->batch_applied(failure);
                // The page no longer matches what the app rendered.
                if (error != nullptr && error->domain == WEBKIT_JAVASCRIPT_ERROR) {
                  fatal("an edit batch failed in the page: " + failure);
                }
              });
}

// The chooser is answered in three steps: ask the bridge for the input's
// accept list (the engine passes on media types only, not extensions), ask
// the dialogs, then hand the bridge a token per chosen path before the engine
// fires the input's events.
void Window::Core::answer_file_chooser(WebKitFileChooserRequest* raw_request) {
  const std::shared_ptr<WebKitFileChooserRequest> request(
      static_cast<WebKitFileChooserRequest*>(g_object_ref(raw_request)), g_object_unref);
  const bool multiple = webkit_file_chooser_request_get_select_multiple(raw_request);
  call_bridge("return webui.fileInput();", nullptr,
              [weak = weak_from_this(), request, multiple](JSCValue* accept, const GError*) {
                const auto core = weak.lock();
                if (!core) return;  // the dropped request cancels the chooser
                OpenRequest open{.multiple = multiple};
                if (accept != nullptr && jsc_value_is_string(accept)) {
                  const GCharPtr text(jsc_value_to_string(accept));
                  open.accept = parse_accept(text.get());
                }
                core->dialogs->choose_files(open, [weak, request, multiple](std::vector<std::string> paths) {
                  const auto alive = weak.lock();
                  if (!alive) return;
                  if (!multiple && paths.size() > 1) paths.resize(1);
                  if (paths.empty()) {
                    webkit_file_chooser_request_cancel(request.get());
                    return;
                  }
                  std::vector<std::string> tokens;
                  for (const std::string& path : paths) {
                    tokens.push_back('"' + std::to_string(alive->chosen_paths.size()) + '"');
                    alive->chosen_paths.push_back(path);
                  }
                  alive->call_bridge("webui.filesChosen(JSON.parse(tokens));",
                                     json_array_argument("tokens", tokens),
                                     [request, paths](JSCValue*, const GError* error) {
                                       if (cancelled(error)) return;
                                       std::vector<const char*> names;
                                       for (const std::string& path : paths) names.push_back(path.c_str());
                                       names.push_back(nullptr);
                                       webkit_file_chooser_request_select_files(request.get(), names.data());
                                     });
                });
              });
}

gboolean Window::Core::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer data) {
  auto* core = static_cast<Core*>(data);
  const char* uri = "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    uri = webkit_uri_request_get_uri(
        webkit_response_policy_decision_get_request(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
  } else {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  }
  if (uri == nullptr) uri = "";
  const bool bootstrap = type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && core->loading_bootstrap &&
                         std::string_view(uri) == page::kBaseUri;
  if (bootstrap) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
    if (core->observer != nullptr) core->observer->navigation_refused(uri);
  }
  return TRUE;
}

void Window::Core::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) core->loading_bootstrap = false;
  if (event == WEBKIT_LOAD_FINISHED && !core->page_loaded) {
    core->page_loaded = true;
    if (core->observer != nullptr) core->observer->page_loaded();
    // A page loaded again starts empty: it gets the whole app as it stands,
    // which the batches waiting since it was lost only led up to.
    if (core->page_generation > 0 && core->app) {
      core->pending.clear();
      core->app->replay();
    }
    core->send_pending();
  }
}

// The page's process ended (a crash, or the system ended it): the window
// would stay blank. The bootstrap page is loaded again and shown the app as
// it stands; the app's state lives here, so nothing of it is lost.
void Window::Core::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                             gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (core->view == nullptr) return;  // the window is going
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                  ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit"
                                                                          : "was ended";
  // What the page shows may be what ends it: after a few ends in a short
  // time the window stays as it is rather than loading again and again.
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(core->recent_ends, [now](auto at) { return now - at > kRecentEnds; });
  core->recent_ends.push_back(now);
  if (core->recent_ends.size() > kMaxRecentEnds) {
    std::cerr << "The web view's process " << why << " again; the interface is not loaded again" << std::endl;
    return;
  }
  std::cerr << "The web view's process " << why << "; loading the interface again" << std::endl;
  core->page_loaded = false;
  ++core->page_generation;
  core->pending.clear();
  core->load_bootstrap();
}

gboolean Window::Core::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* core = static_cast<Core*>(data);
  // The guard may keep the window open (and close it itself later).
  return core->close_guard && !core->close_guard() ? TRUE : FALSE;
}

gboolean Window::Core::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                       gpointer data) {
  auto* core = static_cast<Core*>(data);
  if (core->observer != nullptr) core->observer->context_menu_suppressed();
  return TRUE;
}

gboolean Window::Core::on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  static_cast<Core*>(data)->answer_file_chooser(request);
  return TRUE;
}

void Window::Core::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* core = static_cast<Core*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // A message that cannot be read (a lone surrogate of a field's value
  // makes text no JSON reader takes) costs that one event, not the program.
  if (!jsc_value_is_string(value)) {
    std::cerr << kUnreadableMessage << "not text" << std::endl;
    return;
  }
  const GCharPtr text(jsc_value_to_string(value));
  if (core->observer != nullptr) core->observer->message_received(text.get());
  if (!core->app) return;
  auto message = parse_event_message(text.get());
  if (!message) {
    std::cerr << kUnreadableMessage << message.error() << std::endl;
    return;
  }
  // The page's file entries are indices into the chosen paths.
  std::vector<std::string> files;
  for (const std::string& token : message->event.files) {
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
    if (error == std::errc() && end == token.data() + token.size() && index < core->chosen_paths.size()) {
      files.push_back(core->chosen_paths[index]);
    }
  }
  message->event.files = std::move(files);
  core->app->post_event(std::move(*message));
}

void Window::Core::on_destroy(GtkWidget*, gpointer data) {
  auto* core = static_cast<Core*>(data);
  core->window = nullptr;
  core->view = nullptr;
  if (core->running != nullptr) g_main_loop_quit(core->running);
}

// ---- Window ---------------------------------------------------------------

Window::Window(Loop& loop, WindowOptions options) : core_(std::make_shared<Core>(loop, options)) {
  core_->build(options);
}

Window::~Window() = default;

App& Window::mount(Node root) {
  if (core_->app) fatal("the window already has an app");
  Core* core = core_.get();
  core->app = std::make_unique<App>(
      core->loop,
      [core](const std::string& batch) {
        core->pending.push_back(batch);
        core->send_pending();
      },
      std::move(root));
  // Tasks that keep step with the page wait for what it has applied.
  core->app->report_applied_batches();
  return *core->app;
}

void Window::show() {
  if (core_->window != nullptr) gtk_widget_show_all(core_->window);
}

void Window::run() {
  if (core_->window == nullptr) return;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  core_->running = loop;
  g_main_loop_run(loop);
  core_->running = nullptr;
  g_main_loop_unref(loop);
}

void Window::close() {
  if (core_->window != nullptr) gtk_widget_destroy(core_->window);
}

Desktop Window::desktop() const {
  const std::weak_ptr<Core> weak = core_;
  WindowHooks hooks{.close =
                        [weak] {
                          const auto core = weak.lock();
                          if (core && core->window != nullptr) gtk_widget_destroy(core->window);
                        },
                    .guard_close =
                        [weak](std::function<bool()> may_close) {
                          if (const auto core = weak.lock()) core->close_guard = std::move(may_close);
                        }};
  return Desktop(core_->dialogs, std::move(hooks), core_->observer);
}

GtkWindow* Window::gtk_window() const { return core_->window != nullptr ? GTK_WINDOW(core_->window) : nullptr; }

WebKitWebView* Window::web_view() const { return core_->view; }

}  // namespace webui::host
