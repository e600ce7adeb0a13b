// File: testing/pdf_tools.h
//
// Reading a printed PDF in a test with poppler's command-line tools
// (poppler-utils): its text, its page sizes, its pages as PNG files.
//
//   EXPECT_NE(pdf_text(path).find("第 1 页 / 共 2 页"), std::string::npos);
//   EXPECT_EQ(pdf_page_sizes_mm(path).size(), 2u);
//   pdf_to_png(path, build_dir + "/print");   // print-1.png, print-2.png
//
// Each runs the tool directly (no shell) and waits for it; a tool that
// cannot run or fails gives an empty result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace webui::host::testing {

// A page's size in millimetres, as its media box says.
struct PageSizeMm {
  double width = 0;
  double height = 0;
};

// A word as poppler places it: its page (from 0) and its box in
// millimetres from the page's top left.
struct PdfWord {
  std::size_t page = 0;
  std::string text;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// pdf_text()
//
// The text of every page in content-stream order (`pdftotext -raw`), pages
// separated by a form feed.
std::string pdf_text(const std::string& pdf_path);

// pdf_words()
//
// Every word of every page (`pdftotext -bbox`), in order. Words are text
// without markup; poppler escapes "<", ">" and "&" in them, which stay
// escaped here.
std::vector<PdfWord> pdf_words(const std::string& pdf_path);

// pdf_page_sizes_mm()
//
// One entry per page, in order.
std::vector<PageSizeMm> pdf_page_sizes_mm(const std::string& pdf_path);

// pdf_to_png()
//
// Renders every page at `dpi` to `prefix`-N.png (N from 1, as pdftoppm
// numbers them); the files written, in page order.
std::vector<std::string> pdf_to_png(const std::string& pdf_path, const std::string& prefix, int dpi = 60);

}  // namespace webui::host::testing
