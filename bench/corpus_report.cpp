// corpus_report DIR
//
// A developer's check of real-world support: every .ofd package in DIR, in
// name order, is opened, saved into memory and opened again, and the two
// documents are compared. Standard output holds only the table: one
// tab-separated row per package with the columns
//
//   name  open  pages  roundtrip  rendered_pages  skipped_objects  not_drawn  open_ms
//   render_ms  error
//
// ("-" for a value not measured), a line
// "files N opened N roundtrip N rendered N not_drawn N" and a last line
// "open_ms T render_ms T total_ms T", the times summed over the packages
// (open and render; the round trip is not timed). `skipped_objects`
// counts objects that failed to draw, `not_drawn` objects and resources
// drawn as nothing (shadings and patterns left, pictures that cannot be
// decoded or whose file is missing, signature stamps); a package counts as
// rendered only when every page rendered and neither lost anything. The library's diagnostic lines
// go to standard error.
//
// To report another check, add its fields to `Row`, fill them in
// `check_package` and print them in `print_row`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/render/document_renderer.h"

namespace {

namespace fs = std::filesystem;
using tessaly::document::LoadedDocument;

// One package's results. An absent value prints as "-".
struct Row {
  std::string name;
  bool opened = false;
  std::optional<std::size_t> pages;
  std::optional<std::string> roundtrip;  // "ok" or what differs
  std::optional<std::size_t> rendered_pages;
  std::optional<std::size_t> skipped_objects;
  std::optional<std::size_t> not_drawn;
  std::optional<double> open_ms;
  std::optional<double> render_ms;
  std::string error;  // the first failure, if any

  // Every page rendered with nothing skipped or drawn as nothing.
  bool rendered() const {
    return pages && rendered_pages && skipped_objects && not_drawn &&
           *rendered_pages == *pages && *skipped_objects == 0 && *not_drawn == 0;
  }
};

struct Totals {
  std::size_t files = 0;
  std::size_t opened = 0;
  std::size_t roundtrip = 0;
  std::size_t rendered = 0;
  std::size_t not_drawn = 0;
  double open_ms = 0;
  double render_ms = 0;

  void add(const Row& row) {
    ++files;
    if (row.opened) ++opened;
    if (row.roundtrip == "ok") ++roundtrip;
    if (row.rendered()) ++rendered;
    not_drawn += row.not_drawn.value_or(0);
    open_ms += row.open_ms.value_or(0);
    render_ms += row.render_ms.value_or(0);
  }
};

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::optional<std::vector<std::uint8_t>> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

Row check_package(const fs::path& file) {
  Row row;
  row.name = file.filename().string();
  const auto bytes = read_bytes(file);
  if (!bytes) {
    row.error = "cannot read the file";
    return row;
  }
  const auto start = std::chrono::steady_clock::now();
  auto doc = LoadedDocument::load(*bytes);
  row.open_ms = ms_since(start);
  if (!doc) {
    row.error = doc.error().display();
    return row;
  }
  row.opened = true;
  row.pages = doc->page_count();
  auto again = tessaly::document::save_and_reopen(*doc);
  if (!again) {
    row.roundtrip = "saved package does not open";
    row.error = again.error().display();
  } else {
    const std::string difference = tessaly::document::round_trip_difference(*doc, *again);
    row.roundtrip = difference.empty() ? "ok" : difference;
  }
  // Every page rendered as the viewer renders it; a page that fails leaves
  // its error in the row.
  std::size_t rendered = 0;
  std::size_t skipped = 0;
  std::size_t not_drawn = 0;
  const auto render_start = std::chrono::steady_clock::now();
  tessaly::render::DocumentRenderer pages(*doc);
  for (std::size_t i = 0; i < doc->page_count(); ++i) {
    auto page = pages.render_page(i);
    if (!page) {
      if (row.error.empty()) row.error = "page " + std::to_string(i) + ": " + page.error().display();
      continue;
    }
    ++rendered;
    skipped += page->skipped_objects;
    not_drawn += page->not_drawn_objects;
  }
  row.render_ms = ms_since(render_start);
  row.rendered_pages = rendered;
  row.skipped_objects = skipped;
  row.not_drawn = not_drawn;
  return row;
}

// Tabs and line breaks would break the table.
std::string cell(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
                  ' ');
  return text.empty() ? "-" : text;
}

template <class T>
std::string cell(const std::optional<T>& value) {
  if (!value) return "-";
  if constexpr (std::is_same_v<T, double>) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *value);
    return text;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return cell(*value);
  } else {
    return std::to_string(*value);
  }
}

void print_row(std::ostream& out, const Row& row) {
  out << cell(row.name) << '\t' << (row.opened ? "ok" : "error") << '\t' << cell(row.pages) << '\t'
      << cell(row.roundtrip) << '\t' << cell(row.rendered_pages) << '\t'
      << cell(row.skipped_objects) << '\t' << cell(row.not_drawn) << '\t' << cell(row.open_ms) << '\t' << cell(row.render_ms)
      << '\t' << cell(row.error) << '\n';
}

void print_totals(std::ostream& out, const Totals& totals) {
  out << "files " << totals.files << " opened " << totals.opened << " roundtrip "
      << totals.roundtrip << " rendered " << totals.rendered << " not_drawn " << totals.not_drawn
      << '\n';
  out << "open_ms " << cell(std::optional<double>(totals.open_ms)) << " render_ms "
      << cell(std::optional<double>(totals.render_ms)) << " total_ms "
      << cell(std::optional<double>(totals.open_ms + totals.render_ms)) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: corpus_report DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  if (error) {
    std::cerr << "corpus_report: " << dir.string() << ": " << error.message() << '\n';
    return 1;
  }
  std::sort(files.begin(), files.end());

  // The table keeps standard output. The library's lines of one package are
  // gathered in memory and go to standard error after it, so that writing
  // them does not count in its times.
  std::ostream table(std::cout.rdbuf());
  std::ostream diagnostics(std::cerr.rdbuf());
  Totals totals;
  for (const auto& file : files) {
    std::ostringstream lines;
    std::cout.rdbuf(lines.rdbuf());
    std::cerr.rdbuf(lines.rdbuf());
    const Row row = check_package(file);
    std::cout.rdbuf(table.rdbuf());
    std::cerr.rdbuf(diagnostics.rdbuf());
    diagnostics << lines.str();
    totals.add(row);
    print_row(table, row);
  }
  print_totals(table, totals);
  return 0;
}
