// File: native_dialogs.h
//
// The desktop's file dialogs: GTK's native choosers (the desktop portal's
// where there is one), shown modal over the window and answered
// asynchronously, so the UI loop keeps running and no nested loop is needed.
//
//   auto dialogs = std::make_shared<webui::host::NativeDialogs>(gtk_window);
//
// The open dialog's one filter honours the input's accept list: an extension
// matches in any letter case, a media type by the system's type detection.
// The save dialog asks before it answers a file that exists. A question is a
// GTK message dialog with one button per answer. A print shows GTK's print
// dialog.
#pragma once

#include "webui/host/dialogs.h"
#include "webui/host/gobject_ptr.h"

typedef struct _GtkWindow GtkWindow;

namespace webui::host {

class NativeDialogs final : public Dialogs {
 public:
  // `parent` may be null (dialogs without a parent window).
  explicit NativeDialogs(GtkWindow* parent);

  void choose_files(const OpenRequest& request, FilesChosen done) override;
  void choose_save_path(const SaveRequest& request, PathChosen done) override;
  void ask(const QuestionRequest& request, AnswerChosen done) override;
  void print(std::shared_ptr<PrintJob> job) override;

 private:
  GObjectPtr<GtkWindow> parent_;
};

// extension_pattern()
//
// The file name pattern for an accept entry ".ext", matching the extension in
// any ASCII letter case: ".ofd" gives "*.[oO][fF][dD]".
std::string extension_pattern(std::string_view extension);

}  // namespace webui::host
