// File: lang.h
//
// The interface's two languages: fixed tables from keys to texts, and the
// text function of the language the app state names.
//
//   auto t = marlinde::lang::use_translation<AppState>(cx);   // in a component body
//   el("button").child(webui::text(t("print")));              // "打印" or "Print"
//
// A key is compared exactly, byte for byte ("Text" and "text" are two keys).
// A key the chosen table lacks yields the key itself, never the other
// language's text. The tables are constant data; nothing is loaded or built
// at start.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "webui/hooks.h"
#include "webui/scope.h"

namespace marlinde::lang {

// One row of a table.
struct Entry {
  std::string_view key;
  std::string_view text;
};

// The text function of one language: the table's text for `key`, or a copy
// of `key` when the table has none. It has no failure.
using TextFunction = std::string (*)(std::string_view key);

// zh_text() / en_text()
//
// The Chinese and the English text functions.
std::string zh_text(std::string_view key);
std::string en_text(std::string_view key);

// text_function()
//
// `zh_text` when `language` is exactly "zh", `en_text` for every other value
// ("ZH" and "" included).
TextFunction text_function(std::string_view language);

// The tables themselves, in their fixed order (116 Chinese, 96 English
// rows).
std::span<const Entry> zh_table();
std::span<const Entry> en_table();

// use_translation()
//
// Called in a component body: fetches the app state context, reads the
// language through its language signal (so the component renders again
// when the language changes, and only then) and returns that language's
// text function. `AppState` is the context type holding the `language`
// signal, a text.
template <class AppState>
TextFunction use_translation(webui::Scope& cx) {
  const AppState app = webui::use_context<AppState>(cx);
  return text_function(app.language.get());
}

}  // namespace marlinde::lang
