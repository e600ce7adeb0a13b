// File: app_props.h
//
// The root context `main` gives the app: the command-line arguments.
//
//   app.provide_root_context(marlinde::AppProps{{argv, argv + argc}});
//   ...
//   const auto args = webui::use_context<marlinde::AppProps>(cx).args;
#pragma once

#include <string>
#include <vector>

namespace marlinde {

// AppProps
//
// Every argument as the system gave it (native bytes, not necessarily
// UTF-8), in order, the program path first. Only the toolbar reads it: it
// opens element 1 when there is one. Each lookup gets its own copy.
struct AppProps {
  std::vector<std::string> args;

  bool operator==(const AppProps&) const = default;
};

}  // namespace marlinde
