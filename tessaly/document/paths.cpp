#include "tessaly/document/paths.h"

#include <ostream>
#include <vector>

namespace tessaly::document {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::size_t last_separator(std::string_view text) { return text.find_last_of("/\\"); }

}  // namespace

std::string normalize_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string get_parent_dir(std::string_view path, const DiagnosticSink& sink) {
  sink.out() << "get_parent_dir: " << path << '\n';
  if (path.empty() || (path.size() == 1 && is_separator(path[0]))) return {};
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  std::string t;
  t.reserve(path.size());
  for (char c : path) {
    if (c != ' ') t += c;
  }
  const auto sep = last_separator(t);
  const std::string_view last =
      sep == std::string::npos ? std::string_view(t) : std::string_view(t).substr(sep + 1);
  const bool has_extension = last != ".." && last.find('.', 1) != std::string_view::npos;
  if (has_extension) {
    const std::string parent = sep == std::string::npos ? std::string() : t.substr(0, sep);
    sink.out() << parent << " is extension\n";
    return parent + "/";
  }
  return t + "/";
}

std::string resolve_path(std::string_view folder, std::string_view path) {
  if (!path.empty() && is_separator(path.front())) return normalize_path(path);
  std::string joined(folder);
  joined += path;
  return normalize_path(joined);
}

std::string as_folder(std::string_view path) {
  std::string folder = normalize_path(path);
  if (!folder.empty()) folder += '/';
  return folder;
}

std::string folder_of(std::string_view path) {
  const auto sep = last_separator(path);
  return sep == std::string_view::npos ? std::string() : as_folder(path.substr(0, sep));
}

bool is_xml_part(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ending = path.substr(path.size() - 4);
  return ending[0] == '.' && (ending[1] | 0x20) == 'x' && (ending[2] | 0x20) == 'm' && (ending[3] | 0x20) == 'l';
}

}  // namespace tessaly::document
