// File: print/print_document.h
//
// The HTML print document: the chosen pages' SVG images, each in a block
// with a header ("第 2 页 / 共 5 页", "Page 2 of 5") and a print-time footer in
// the user's language, the styles that place them on paper, and the script
// that prints the document once it has loaded and then closes its window.
//
//   const std::vector<std::size_t> chosen = selected_pages(settings.range, 5, current);
//   std::string body = build_pages_html(t, {{.number = 2, .svg = svg_of_page_2}}, 5);
//   std::string html = build_print_html(body, settings, t("print_title"));
//
// The page SVG is markup our renderer wrote (document text escaped, font
// families as escaped CSS strings); every other text is escaped here. The
// document's content-security policy lets nothing load but `data:` images
// and fonts and inline styles, and runs no script but its own print script,
// named by its SHA-256 digest.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "marlinde/components/print/print_settings.h"
#include "marlinde/lang/lang.h"
#include "marlinde/state/platform.h"
#include "webui/task.h"

namespace marlinde::print {

// The document's script: 100 ms after the document has loaded it prints,
// and 500 ms after that it closes the window.
inline constexpr std::string_view kPrintScript =
    "window.onload = function () { setTimeout(function () { window.print(); setTimeout(function () { "
    "window.close(); }, 500); }, 100); };";
// The base64 SHA-256 digest of `kPrintScript`, by which the policy allows it.
inline constexpr std::string_view kPrintScriptDigest = "wdetyeCOHkFQ6wfvQ6eEacEuhBJb+HN2tFHcMEHGKQ4=";
// The document's content-security policy.
inline constexpr std::string_view kPrintPolicy =
    "default-src 'none'; img-src data:; font-src data:; style-src 'unsafe-inline'; "
    "script-src 'sha256-wdetyeCOHkFQ6wfvQ6eEacEuhBJb+HN2tFHcMEHGKQ4='";

// The clock of the footers; the system clock in the product.
using Clock = std::function<std::chrono::system_clock::time_point()>;

// css_number()
//
// A number as the document writes it: the shortest decimal text that reads
// back as the same value, without exponent or a needless fraction (20.0 is
// "20", 215.9 "215.9"). Not-finite values, which the dialog never lets
// through, are written "0".
std::string css_number(double value);

// selected_pages()
//
// The positions (from 0) of the pages `range` prints out of `page_count`, in
// page order. The current page when it exists; every page; or the pages
// numbered `from` to `to` that exist, a `from` of 0 counting as 1 (so it
// prints from the first page), a range past the last page stopping there, a
// reversed range giving none.
std::vector<std::size_t> selected_pages(const PrintRange& range, std::size_t page_count, std::size_t current_page);

// format_print_time()
//
// `time` in UTC as "YYYY-MM-DD HH:MM:SS" (the year at least four digits),
// whatever the local time zone.
std::string format_print_time(std::chrono::system_clock::time_point time);

// render_page_block()
//
// One page's block: a div of class "page" holding the header
// t("print_page_header") of `number` and `total`, the SVG text as markup,
// and the footer t("print_time") of `print_time`.
std::string render_page_block(const lang::TextFunction& t, std::string_view svg, std::size_t number,
                              std::size_t total, std::string_view print_time);

// One printed page: its number (from 1) and its SVG text.
struct PageText {
  std::size_t number = 0;
  std::string svg;
};

// build_pages_html()
//
// The blocks of `pages`, in the order given, each with the total `total`
// and the time `now` gives when it is written, in the language of `t`.
std::string build_pages_html(const lang::TextFunction& t, const std::vector<PageText>& pages, std::size_t total,
                             const Clock& now = std::chrono::system_clock::now);

// build_print_html()
//
// The complete document around `body` (the page blocks, or a single page's
// bare SVG): doctype, charset, policy, the escaped `title`, the styles of
// `settings` (the `@page` size and margins, the container as wide as the
// upright paper, the page images scaled by `settings.scale`; on paper no
// body padding, one block per sheet and each page image no taller than the
// sheet's printable height leaves room for), a container holding `body`,
// and the print script.
std::string build_print_html(std::string_view body, const PrintSettings& settings, std::string_view title);

// print_pages()
//
// The document of the blocks of `pages` (numbered in a document of `total`
// pages), titled t("print_title"), as `build_pages_html` and
// `build_print_html` make it.
std::string print_pages(const lang::TextFunction& t, const std::vector<PageText>& pages, std::size_t total,
                        const PrintSettings& settings, const Clock& now = std::chrono::system_clock::now);

// print_single_page()
//
// The document of one page's bare SVG, without header or footer.
std::string print_single_page(std::string_view svg, const PrintSettings& settings, std::string_view title);

// open_print_window()
//
// Hands `html` to the platform, which prints it in a window of its own on
// the settings' paper (`print_job_for`), a print to a file starting beside
// `document_file` under its name; the future completes when the print has
// ended.
webui::Future<state::PrintResult> open_print_window(const state::PlatformHandle& platform, std::string html,
                                                    const PrintSettings& settings, std::string_view title,
                                                    std::filesystem::path document_file = {});

}  // namespace marlinde::print
