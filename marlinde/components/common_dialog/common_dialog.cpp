#include "marlinde/components/common_dialog/common_dialog.h"

namespace marlinde::common_dialog {

webui::Node CommonDialog(webui::Scope&) { return webui::Node(); }

}  // namespace marlinde::common_dialog
