// File: lang.h
//
// The interface's two languages: fixed tables from keys to texts, and the
// text function of the language the app state names.
//
//   auto t = marlinde::lang::use_translation<AppState>(cx);   // in a component body
//   el("button").child(webui::text(t("print")));              // "打印" or "Print"
//   el("span").child(webui::text(t.count(3, "annotation", "annotations")));  // "3 Annotations"
//   el("span").child(webui::text(t.name(annotation.annot_type)));  // a name the document gives
//   el("div").child(webui::text(t("page_unreadable", {{"page", "3"}})));  // "Page 3 cannot be shown"
//
// Every key the code names has a text in both tables: a key written in the
// code is a `Key`, which does not compile unless both tables hold it. A
// name that comes from the document (an annotation's kind) is looked up as
// it is and shown itself when no table holds it. Keys are compared exactly,
// byte for byte ("Text" and "text" are two keys). The tables are constant
// data; nothing is loaded or built at start.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marlinde/lang/tables.h"
#include "webui/hooks.h"
#include "webui/scope.h"

namespace marlinde::lang {

// has_both_texts()
//
// Whether both tables hold `key`.
constexpr bool has_both_texts(std::string_view key) {
  const auto holds = [key](std::span<const Entry> table) {
    for (const Entry& entry : table) {
      if (entry.key == key) return true;
    }
    return false;
  };
  return holds(kZhTable) && holds(kEnTable);
}

// Key
//
// A key named in the code. Made only at compile time, from text that both
// tables hold: a key either table lacks is a compile error ("call to
// consteval function ... is not a constant expression"), so the interface
// never shows a raw key in either language.
class Key {
 public:
  consteval Key(const char* key) : key_(key) {  // NOLINT: a literal key converts
    if (!has_both_texts(key_)) throw "this key lacks a text in one of the language tables";
  }

  constexpr std::string_view view() const { return key_; }

  friend constexpr bool operator==(Key, Key) = default;
  // A key compared with text made at run time (a test's expectation).
  friend constexpr bool operator==(Key key, const char* text) { return key.key_ == std::string_view(text); }

 private:
  std::string_view key_;
};

// The values of a text's placeholders: each name and what stands in its
// place ("{{page}}" is the placeholder of the name "page").
using Values = std::vector<std::pair<std::string, std::string>>;

// Message
//
// A text of the tables with the values of its placeholders, kept as they
// are so that it is shown in the language of the moment it shows, not of
// the moment it was made:
//
//   app.show_notice({.kind = NoticeKind::Error, .key = "print_failed",
//                    .reason = lang::Message{.key = "page_unreadable", .values = {{"page", "3"}}}});
struct Message {
  Key key;
  Values values{};

  friend bool operator==(const Message&, const Message&) = default;
};

// Text
//
// The text function of one language.
class Text {
 public:
  constexpr explicit Text(std::span<const Entry> table) : table_(table) {}

  // Text::operator()
  //
  // The text of `key` in this language; with `values`, each placeholder
  // "{{name}}" of the text replaced by the value of its name (a placeholder
  // without a value stays as it is).
  std::string operator()(Key key) const;
  std::string operator()(Key key, const Values& values) const;
  std::string operator()(const Message& message) const { return (*this)(message.key, message.values); }

  // Text::count()
  //
  // `count`, a blank and the text of `one` when `count` is 1, else of
  // `many`: "1 Annotation", "3 Annotations"; Chinese gives both keys one
  // text ("1 批注", "3 批注").
  std::string count(std::size_t count, Key one, Key many) const;

  // Text::name()
  //
  // A name that comes from the document rather than the code (an
  // annotation's kind, "Highlight"): its text when this language's table
  // holds it, else the name itself ("Squiggly").
  std::string name(std::string_view name) const;

  friend bool operator==(const Text& a, const Text& b) { return a.table_.data() == b.table_.data(); }

 private:
  std::span<const Entry> table_;
};

// The text function of a language; what components keep and pass on.
using TextFunction = Text;

// The Chinese and the English text functions.
inline constexpr Text zh_text{kZhTable};
inline constexpr Text en_text{kEnTable};

// text_function()
//
// `zh_text` when `language` is exactly "zh", `en_text` for every other value
// ("ZH" and "" included).
Text text_function(std::string_view language);

// The tables themselves, in their fixed order.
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
Text use_translation(webui::Scope& cx) {
  const AppState app = webui::use_context<AppState>(cx);
  return text_function(app.language.get());
}

}  // namespace marlinde::lang
