/*
 * Looks up a key's text in one language's table, falling back to the key itself when the table
 * lacks it. On that lookup it builds placeholder filling, counted texts and names from the
 * document, and it picks a language's function by an exact match on "zh".
 */
#include "marlinde/lang/lang.h"

#include <algorithm>

namespace marlinde::lang {

namespace {

// A linear scan that takes the first entry whose key matches byte for byte; when none matches, the
// key itself is returned, which is how `name` shows an unknown name as written.
std::string look_up(std::span<const Entry> table, std::string_view key) {
  for (const Entry& entry : table) {
    if (entry.key == key) return std::string(entry.text);
  }
  return std::string(key);
}

}  // namespace

std::string Text::operator()(Key key) const { return look_up(table_, key.view()); }

std::string Text::operator()(Key key, const Values& values) const {
  const std::string text = look_up(table_, key.view());
  std::string filled;
  filled.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find("{{", at);
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find("}}", open + 2);
    // A "{{" with no "}}" after it, or no "{{" at all, ends the loop; the rest is then copied
    // unchanged.
    if (close == std::string::npos) break;
    filled.append(text, at, open - at);
    const std::string_view name = std::string_view(text).substr(open + 2, close - open - 2);
    // Values are searched in order, so when a name is given twice the first pair wins.
    const auto value = std::ranges::find(values, name, [](const auto& pair) { return std::string_view(pair.first); });
    if (value != values.end()) {
      filled += value->second;
    } else {
      filled.append(text, open, close + 2 - open);
    }
    // Scanning resumes after the closing braces, so an inserted value is never read for
    // placeholders.
    at = close + 2;
  }
  filled.append(text, at);
  return filled;
}

std::string Text::count(std::size_t count, Key one, Key many) const {
  // For example, 3 gives "3 " followed by the text of `many`; only exactly 1 selects `one`.
  return std::to_string(count) + " " + (*this)(count == 1 ? one : many);
}

std::string Text::name(std::string_view name) const { return look_up(table_, name); }

Text text_function(std::string_view language) { return language == "zh" ? zh_text : en_text; }

std::span<const Entry> zh_table() { return kZhTable; }
std::span<const Entry> en_table() { return kEnTable; }

}  // namespace marlinde::lang
