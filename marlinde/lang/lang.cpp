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

std::string zh_text(std::string_view key) { return look_up(zh_table(), key); }

std::string en_text(std::string_view key) { return look_up(en_table(), key); }

TextFunction text_function(std::string_view language) { return language == "zh" ? zh_text : en_text; }

}  // namespace marlinde::lang
