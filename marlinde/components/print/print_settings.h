// File: print/print_settings.h
//
// What the print dialog lets the user choose and hands to the print action:
// pages, paper, orientation, scale, margins and copies; the paper sizes; and
// the page setup a printer is given from them.
//
//   PrintSettings settings = init_print_settings();   // A4, current page, 100 %, 20 mm, 1 copy
//   settings.range = page_range(2, 5);
//   settings.paper = paper_from_text("Letter");
//   state::PrintJob job = print_job_for(settings, html, "OFD文档");
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "marlinde/state/platform.h"

namespace marlinde::print {

// PaperSize
//
// In the order of the dialog's selector.
enum class PaperSize : std::uint8_t { A4, A3, A5, Letter, Legal };

// paper_text()
//
// "A4", "A3", "A5", "Letter", "Legal": the selector's values and the
// document's `@page` size.
std::string_view paper_text(PaperSize paper);

// paper_from_text()
//
// The paper of a selector value; "A4" and every text that is no paper's
// give A4.
PaperSize paper_from_text(std::string_view text);

// Width and height of the paper upright, in millimetres: A4 210 × 297,
// A3 297 × 420, A5 148 × 210, Letter 215.9 × 279.4, Legal 215.9 × 355.6.
struct PaperDimensions {
  double width_mm = 0;
  double height_mm = 0;
};
PaperDimensions paper_dimensions(PaperSize paper);

// PrintRange
//
// Which pages to print: the page shown, every page, or the pages `from` to
// `to` (numbers from 1, both included).
struct PrintRange {
  enum class Kind : std::uint8_t { CurrentPage, AllPages, PageRange };

  Kind kind = Kind::CurrentPage;
  std::uint32_t from = 0;  // PageRange only
  std::uint32_t to = 0;

  friend bool operator==(const PrintRange&, const PrintRange&) = default;
};

// page_range()
//
// The range of the dialog's two page fields. A number too large for 32 bits
// becomes the largest one (so it lies past every page) instead of losing
// its high bits: 4294967297 is not page 1.
PrintRange page_range(std::uint64_t from, std::uint64_t to);

// PrintSettings
//
// The dialog's settings, as the user set them: nothing is checked here.
struct PrintSettings {
  PaperSize paper = PaperSize::A4;
  PrintRange range{};
  double scale = 1.0;  // of each page image; 1 is 100 %
  double margin_top = 20.0;  // millimetres
  double margin_bottom = 20.0;
  double margin_left = 20.0;
  double margin_right = 20.0;
  std::uint32_t copies = 1;  // as typed
  bool landscape = false;

  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// init_print_settings()
//
// A4, the current page, scale 1, 20 mm margins, 1 copy, portrait.
PrintSettings init_print_settings();

// init_page_number()
//
// The page fields' first value: the shown page's number, `current_page` + 1.
std::uint64_t init_page_number(std::size_t current_page);

// PageMargins
//
// The margins of the page as printed, in millimetres.
struct PageMargins {
  double top = 0;
  double bottom = 0;
  double left = 0;
  double right = 0;

  friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

// fitted_margins()
//
// The margins a printer can honour: negative or not finite ones are none,
// and the two of one side that together leave less than a tenth of the
// paper (turned as `landscape` says) are shrunk in proportion to leave that
// tenth, so a page always has room to print on.
PageMargins fitted_margins(const PrintSettings& settings);

// printable_height_mm()
//
// The height of the paper, turned as `landscape` says, inside the fitted
// margins.
double printable_height_mm(const PrintSettings& settings);

// The copies a printer is asked for: what was typed, within the copies
// field's own bounds.
inline constexpr std::uint32_t kMinCopies = 1;
inline constexpr std::uint32_t kMaxCopies = 99;

// print_job_for()
//
// The job of printing `html` with `settings`: its paper, orientation, fitted
// margins, and its copies brought within [kMinCopies, kMaxCopies] (a typed
// 0 prints once, 150 prints 99 times).
state::PrintJob print_job_for(const PrintSettings& settings, std::string html, std::string title);

}  // namespace marlinde::print
