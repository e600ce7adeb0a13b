#include "marlinde/lang/lang.h"

namespace marlinde::lang {

namespace {

std::string look_up(std::span<const Entry> table, std::string_view key) {
  for (const Entry& entry : table) {
    if (entry.key == key) return std::string(entry.text);
  }
  return std::string(key);
}

}  // namespace

std::string Text::operator()(Key key) const { return look_up(table_, key.view()); }

std::string Text::count(std::size_t count, Key one, Key many) const {
  return std::to_string(count) + " " + (*this)(count == 1 ? one : many);
}

std::string Text::name(std::string_view name) const { return look_up(table_, name); }

Text text_function(std::string_view language) { return language == "zh" ? zh_text : en_text; }

std::span<const Entry> zh_table() { return kZhTable; }
std::span<const Entry> en_table() { return kEnTable; }

}  // namespace marlinde::lang
