// File: fatal.h
//
// The end of the program for a broken invariant of the reactive layer.
//
//   if (cell_gone) webui::fatal("signal used after its owner is gone");
//
// Broken invariants are programming errors (a signal read under its own write
// guard, a missing context, hooks called in a different order), never input
// cases: they print one line naming the fault to the standard error stream and
// abort, so the fault is found at its cause instead of as corrupt state later.
#pragma once

#include <string_view>

namespace webui {

// fatal()
//
// Prints "webui: " followed by `message` to the standard error stream and
// aborts the process. Never returns.
[[noreturn]] void fatal(std::string_view message);

}  // namespace webui
