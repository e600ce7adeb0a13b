#include "webui/host/testing/pdf_tools.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <glib.h>

namespace webui::host::testing {

namespace {

// The standard output of `argv`, or nothing when it cannot run or fails.
std::string run(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, args.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                                nullptr, nullptr, &out, nullptr, &status, &error);
  std::string text = ran && out != nullptr ? out : "";
  g_free(out);
  if (error != nullptr) g_error_free(error);
  if (!ran || !g_spawn_check_wait_status(status, nullptr)) return {};
  return text;
}

}  // namespace

std::string pdf_text(const std::string& pdf_path) { return run({"pdftotext", "-raw", pdf_path, "-"}); }

std::vector<PdfWord> pdf_words(const std::string& pdf_path) {
  std::istringstream lines(run({"pdftotext", "-bbox", pdf_path, "-"}));
  std::vector<PdfWord> words;
  constexpr double kMmPerPoint = 25.4 / 72;
  std::size_t page = 0;
  bool any_page = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) {
      if (any_page) ++page;
      any_page = true;
      continue;
    }
    PdfWord word;
    word.page = page;
    int end = 0;
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &word.left,
                    &word.top, &word.right, &word.bottom, &end) != 4 ||
        end == 0) {
      continue;
    }
    const std::size_t close = line.rfind("</word>");
    if (close == std::string::npos || close < static_cast<std::size_t>(end)) continue;
    word.text = line.substr(static_cast<std::size_t>(end), close - static_cast<std::size_t>(end));
    for (double* length : {&word.left, &word.top, &word.right, &word.bottom}) *length *= kMmPerPoint;
    words.push_back(std::move(word));
  }
  return words;
}

std::vector<PageSizeMm> pdf_page_sizes_mm(const std::string& pdf_path) {
  // "Page    2 size:  1190.55 x 841.89 pts (A3)", one line per page.
  std::istringstream lines(run({"pdfinfo", "-f", "1", "-l", "100000", pdf_path}));
  std::vector<PageSizeMm> sizes;
  constexpr double kMmPerPoint = 25.4 / 72;
  for (std::string line; std::getline(lines, line);) {
    int page = 0;
    double width = 0;
    double height = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf pts", &page, &width, &height) == 3) {
      sizes.push_back({width * kMmPerPoint, height * kMmPerPoint});
    }
  }
  return sizes;
}

std::vector<std::string> pdf_to_png(const std::string& pdf_path, const std::string& prefix, int dpi) {
  const std::size_t pages = pdf_page_sizes_mm(pdf_path).size();
  std::vector<std::string> files;
  if (pages == 0) return files;
  run({"pdftoppm", "-png", "-forcenum", "-sep", "-", "-r", std::to_string(dpi), pdf_path, prefix});
  // pdftoppm pads the page number to the width of the last one.
  const int width = static_cast<int>(std::to_string(pages).size());
  for (std::size_t i = 1; i <= pages; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    const std::string file = prefix + "-" + number + ".png";
    if (std::filesystem::exists(file)) files.push_back(file);
  }
  return files;
}

}  // namespace webui::host::testing
