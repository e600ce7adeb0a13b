// File: notice.h
//
// What the window tells the user about the outcome of something they asked
// for: a document that could not be opened, a save or a print that failed,
// a save that went through. One notice at a time, shown in the message area
// under the toolbar; a new one replaces it, and it stays until the user
// dismisses it or takes the next action: an open or a save clears it when
// it begins, and its own outcome may show a new one.
//
//   app.show_notice({.kind = NoticeKind::Error, .key = "load_failed",
//                    .detail = "invoice.ofd: ZIP archive error: the file is empty"});
//   app.dismiss_notice();
#pragma once

#include <cstdint>
#include <string>

#include "marlinde/lang/lang.h"

namespace marlinde::state {

enum class NoticeKind : std::uint8_t {
  Error,    // something the user asked for did not happen
  Success,  // it happened; said briefly
};

// Notice
//
// The headline is a key of the language tables, so it follows the language
// switch; the detail is shown as it stands (a file name and the library's
// error text, which are not translated).
struct Notice {
  NoticeKind kind = NoticeKind::Error;
  lang::Key key;       // "load_failed", "save_failed", "print_failed", ...
  std::string detail{};  // what it concerns and why; may be empty

  friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace marlinde::state
