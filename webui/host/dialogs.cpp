#include "webui/host/dialogs.h"

#include <cctype>

namespace webui::host {

std::vector<std::string> parse_accept(std::string_view accept) {
  std::vector<std::string> entries;
  while (!accept.empty()) {
    const std::size_t comma = accept.find(',');
    std::string_view item = accept.substr(0, comma);
    accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!item.empty() && space(item.front())) item.remove_prefix(1);
    while (!item.empty() && space(item.back())) item.remove_suffix(1);
    if (item.empty()) continue;
    std::string entry(item);
    for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace webui::host
