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
#include <optional>
#include <string>
#include <utility>

#include "marlinde/lang/lang.h"

namespace marlinde::state {

enum class NoticeKind : std::uint8_t {
  Error,    // something the user asked for did not happen
  Success,  // it happened; said briefly
};

// Failure
//
// Why something the user asked for did not happen, as the window says it:
// the front end's own words (a text of the tables) and the words from
// outside it (the library's or the system's, shown as they stand); either
// may be missing.
struct Failure {
  std::optional<lang::Message> reason{};
  std::string detail{};

  friend bool operator==(const Failure&, const Failure&) = default;
};

// Notice
//
// The headline and the reason are texts of the language tables, so they
// follow the language switch; the detail is shown as it stands (a file name
// and the library's or the system's own words, which are not ours to
// translate). Shown as the headline, the reason and the detail, each after
// ": ": "Print failed: Page 3 cannot be shown: XML parsing error: ...".
struct Notice {
  NoticeKind kind = NoticeKind::Error;
  lang::Key key;       // "load_failed", "save_failed", "print_failed", ...
  std::string detail{};  // what it concerns and why; may be empty
  std::optional<lang::Message> reason{};  // why, in the front end's own words

  // Notice::failed()
  //
  // The error notice `key` for `failure`, its words from outside after
  // `about` (a file's name; may be empty) in the detail.
  static Notice failed(lang::Key key, Failure failure, std::string about = {}) {
    if (!failure.detail.empty()) about += (about.empty() ? "" : ": ") + failure.detail;
    return {.kind = NoticeKind::Error, .key = key, .detail = std::move(about), .reason = std::move(failure.reason)};
  }

  friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace marlinde::state
