// The desktop's own file dialogs as GTK shows them: where the save dialog
// starts.
#include "webui/host/native_dialogs.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "webui/host/gobject_ptr.h"
#include "webui/host/testing/main_loop.h"

namespace webui::host {
namespace {

GtkFileChooserDialog* shown_file_chooser() {
  GtkFileChooserDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_FILE_CHOOSER_DIALOG(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

// Beside the file the document came from, under its name; a name that is
// no UTF-8 shows as near as it can be.
TEST(NativeSaveDialog, StartsInTheFolderGivenWithTheNameGiven) {
  testing::init_gtk();
  NativeDialogs dialogs(nullptr);
  struct Case {
    std::string name;
    const char* shown;
  };
  const Case cases[] = {{"发票 7.ofd", "发票 7.ofd"}, {"bad\xff.ofd", "bad\xef\xbf\xbd.ofd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::optional<std::optional<std::string>> answer;
    dialogs.choose_save_path(
        {.filter_name = "OFD 文件", .pattern = "*.ofd", .suggested_name = c.name, .folder = MARLINDE_TEST_OUTPUT_DIR},
        [&](std::optional<std::string> path) { answer = std::move(path); });
    GtkFileChooserDialog* dialog = nullptr;
    ASSERT_TRUE(testing::run_until([&] { return (dialog = shown_file_chooser()) != nullptr; }));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // The dialog reads its folder before it names it.
    GCharPtr folder;
    ASSERT_TRUE(testing::run_until([&] {
      folder.reset(gtk_file_chooser_get_current_folder(chooser));
      return folder != nullptr;
    }));
    EXPECT_STREQ(folder.get(), MARLINDE_TEST_OUTPUT_DIR);
    const GCharPtr name(gtk_file_chooser_get_current_name(chooser));
    EXPECT_STREQ(name.get(), c.shown);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(testing::run_until([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
  }
}

}  // namespace
}  // namespace webui::host
