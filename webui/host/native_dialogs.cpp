#include "webui/host/native_dialogs.h"

#include <cctype>
#include <utility>

#include <gtk/gtk.h>

namespace webui::host {

namespace {

// One open dialog and what to do with its answer; freed after the answer.
template <class Done>
struct Pending {
  GObjectPtr<GtkFileChooserNative> dialog;
  Done done;
};

GtkFileChooserNative* new_chooser(GtkWindow* parent, GtkFileChooserAction action) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(nullptr, parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  return dialog;
}

GtkFileFilter* accept_filter(const std::vector<std::string>& accept) {
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string name;
  for (const std::string& entry : accept) {
    if (entry.starts_with('.')) {
      gtk_file_filter_add_pattern(filter, extension_pattern(entry).c_str());
    } else if (entry.find('/') != std::string::npos) {
      gtk_file_filter_add_mime_type(filter, entry.c_str());
    } else {
      continue;  // not a valid accept entry
    }
    if (!name.empty()) name += ", ";
    name += entry.starts_with('.') ? "*" + entry : entry;
  }
  gtk_file_filter_set_name(filter, name.c_str());
  return filter;
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item != nullptr; item = item->next) {
    paths.emplace_back(static_cast<const char*>(item->data));
  }
  g_slist_free_full(names, g_free);
  return paths;
}

}  // namespace

std::string extension_pattern(std::string_view extension) {
  std::string pattern = "*";
  for (const char c : extension) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalpha(byte)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(byte));
      pattern += static_cast<char>(std::toupper(byte));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

NativeDialogs::NativeDialogs(GtkWindow* parent) : parent_(parent ? retain(parent) : nullptr) {}

void NativeDialogs::choose_files(const OpenRequest& request, FilesChosen done) {
  auto* pending = new Pending<FilesChosen>{
      GObjectPtr<GtkFileChooserNative>(new_chooser(parent_.get(), GTK_FILE_CHOOSER_ACTION_OPEN)),
      std::move(done)};
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  if (GtkFileFilter* filter = accept_filter(request.accept); gtk_file_filter_get_name(filter)[0] != '\0') {
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  } else {
    g_object_ref_sink(filter);
    g_object_unref(filter);
  }
  g_signal_connect(pending->dialog.get(), "response",
                   G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                     std::unique_ptr<Pending<FilesChosen>> answered(static_cast<Pending<FilesChosen>*>(data));
                     std::vector<std::string> paths;
                     if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
                     if (!gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog)) && paths.size() > 1) {
                       paths.resize(1);
                     }
                     answered->done(std::move(paths));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog.get()));
}

void NativeDialogs::choose_save_path(const SaveRequest& request, PathChosen done) {
  auto* pending = new Pending<PathChosen>{
      GObjectPtr<GtkFileChooserNative>(new_chooser(parent_.get(), GTK_FILE_CHOOSER_ACTION_SAVE)),
      std::move(done)};
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  gtk_file_filter_add_pattern(filter, request.pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
  // The name box holds text: a native name that is not UTF-8 is shown as
  // near as it can be.
  const GCharPtr shown_name(g_filename_display_name(request.suggested_name.c_str()));
  gtk_file_chooser_set_current_name(chooser, shown_name.get());
  g_signal_connect(pending->dialog.get(), "response",
                   G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                     std::unique_ptr<Pending<PathChosen>> answered(static_cast<Pending<PathChosen>*>(data));
                     std::optional<std::string> path;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (GCharPtr name{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))}) {
                         path.emplace(name.get());
                       }
                     }
                     answered->done(std::move(path));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog.get()));
}

void NativeDialogs::ask(const QuestionRequest& request, AnswerChosen done) {
  GtkWidget* dialog = gtk_message_dialog_new(parent_.get(),
                                             GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", request.message.c_str());
  if (!request.detail.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", request.detail.c_str());
  }
  // Each button answers with its index; a response past them (the dialog
  // closed, Escape) is the cancel answer.
  for (std::size_t i = 0; i < request.answers.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), request.answers[i].c_str(), static_cast<gint>(i));
  }
  if (request.cancel_answer < request.answers.size()) {
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<gint>(request.cancel_answer));
  }
  struct Answer {
    AnswerChosen done;
    std::size_t count;
    std::size_t cancel;
  };
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* answered, gint response, gpointer data) {
        const auto* answer = static_cast<const Answer*>(data);
        const std::size_t chosen = response >= 0 && static_cast<std::size_t>(response) < answer->count
                                       ? static_cast<std::size_t>(response)
                                       : answer->cancel;
        // Answered once: the dialog goes before the answer runs, which may
        // close the window.
        const AnswerChosen answer_with = answer->done;
        gtk_widget_destroy(GTK_WIDGET(answered));
        answer_with(chosen);
      }),
      new Answer{std::move(done), request.answers.size(), request.cancel_answer},
      +[](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, GConnectFlags(0));
  gtk_window_present(GTK_WINDOW(dialog));
}

void NativeDialogs::print(std::shared_ptr<PrintJob> job) { job->print_with_dialog(parent_.get()); }

}  // namespace webui::host
