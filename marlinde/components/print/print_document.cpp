#include "marlinde/components/print/print_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tessaly/types/number.h"

namespace marlinde::print {

namespace {

// Text inside an element: never markup.
std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string millimetres(double value) { return css_number(value) + "mm"; }

// The height a page block takes on paper besides its image, in CSS pixels:
// the header and the footer (a line of 12px text, whose height depends on
// the font, in 8px padding, a 1px rule and a 10px gap each) and the block's
// own 10px padding, with room to spare for a tall line.
constexpr int kBlockChromePx = 160;

// What a CSS length is on paper: the print engine (WebKitGTK) lays a sheet
// out at 90 CSS pixels to the inch, not 96, so 100 CSS mm print as about
// 106.7 mm (measured). A length on paper is this fraction of itself in CSS.
constexpr double kCssPerPaperLength = 90.0 / 96.0;

}  // namespace

std::string css_number(double value) {
  if (!std::isfinite(value)) return "0";
  return tessaly::text::format_number(value);
}

std::vector<std::size_t> selected_pages(const PrintRange& range, std::size_t page_count, std::size_t current_page) {
  std::vector<std::size_t> pages;
  switch (range.kind) {
    case PrintRange::Kind::CurrentPage:
      if (current_page < page_count) pages.push_back(current_page);
      break;
    case PrintRange::Kind::AllPages:
      for (std::size_t p = 0; p < page_count; ++p) pages.push_back(p);
      break;
    case PrintRange::Kind::PageRange: {
      // Numbers are clamped, never wrapped: "from" 0 is the first page.
      const std::size_t start = std::max<std::size_t>(range.from, 1) - 1;
      const std::size_t end = std::min<std::size_t>(range.to, page_count);
      for (std::size_t p = start; p < end; ++p) pages.push_back(p);
      break;
    }
  }
  return pages;
}

std::string format_print_time(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss clock{seconds - days};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string render_page_block(const lang::TextFunction& t, std::string_view svg, std::size_t number,
                              std::size_t total, std::string_view print_time) {
  std::string block;
  block.reserve(svg.size() + 200);
  block += "<div class=\"page\">\n<div class=\"page-header\">";
  block += escape_text(t("print_page_header", {{"page", std::to_string(number)}, {"total", std::to_string(total)}}));
  block += "</div>\n";
  block += svg;
  block += "\n<div class=\"page-footer\">";
  block += escape_text(t("print_time", {{"time", std::string(print_time)}}));
  block += "</div>\n</div>\n";
  return block;
}

std::string build_pages_html(const lang::TextFunction& t, const std::vector<PageText>& pages, std::size_t total,
                             const Clock& now) {
  std::string body;
  for (const PageText& page : pages) {
    body += render_page_block(t, page.svg, page.number, total, format_print_time(now()));
  }
  return body;
}

std::string build_print_html(std::string_view body, const PrintSettings& settings, std::string_view title) {
  const std::string scale = css_number(settings.scale);
  std::string html;
  html.reserve(body.size() + 2500);
  html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n";
  html += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  html += kPrintPolicy;
  html += "\">\n<title>";
  html += escape_text(title);
  html += "</title>\n<style>\n";
  html += "* { margin: 0; padding: 0; box-sizing: border-box; }\n";
  html += "@page { size: ";
  html += settings.landscape ? "landscape" : "portrait";
  html += ' ';
  html += paper_text(settings.paper);
  html += "; margin: " + millimetres(settings.margin_top) + ' ' + millimetres(settings.margin_right) + ' ' +
          millimetres(settings.margin_bottom) + ' ' + millimetres(settings.margin_left) + "; }\n";
  html += "body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, sans-serif; padding: 20px; "
          "background: #e5e5e5; }\n";
  html += ".print-container { max-width: " + millimetres(paper_dimensions(settings.paper).width_mm) +
          "; margin: 0 auto; }\n";
  html += ".page { background: white; box-shadow: 0 2px 8px rgba(0,0,0,0.1); margin-bottom: 20px; padding: 10px; "
          "border-radius: 4px; }\n";
  html += ".page-header { text-align: center; font-size: 12px; color: #666; padding: 8px; border-bottom: 1px solid "
          "#eee; margin-bottom: 10px; }\n";
  html += ".page-footer { text-align: center; font-size: 12px; color: #666; padding: 8px; border-top: 1px solid "
          "#eee; margin-top: 10px; }\n";
  html += "svg { width: 100%; height: auto; display: block; margin: 0 auto; transform: scale(" + scale +
          "); transform-origin: top left; }\n";
  // On paper each page's block keeps to one sheet: the page image is at
  // most as tall as the sheet's printable height less room for the header,
  // the footer and the block's padding. The print rules come last, so that
  // the screen rules for the body and the blocks do not win on paper too.
  html += "@media print {\n"
          "  body { margin: 0; padding: 0; }\n"
          "  .page { page-break-after: always; break-after: page; break-inside: avoid; margin-bottom: 0; }\n"
          "  .page:last-child { page-break-after: auto; }\n"
          "  svg { max-width: 100%; height: auto; display: block; max-height: calc(" +
          millimetres(printable_height_mm(settings) * kCssPerPaperLength) + " - " + std::to_string(kBlockChromePx) +
          "px); }\n"
          "}\n";
  html += "</style>\n</head>\n<body>\n<div class=\"print-container\">\n";
  html += body;
  html += "</div>\n<script>";
  html += kPrintScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

std::string print_pages(const lang::TextFunction& t, const std::vector<PageText>& pages, std::size_t total,
                        const PrintSettings& settings, const Clock& now) {
  return build_print_html(build_pages_html(t, pages, total, now), settings, t("print_title"));
}

std::string print_single_page(std::string_view svg, const PrintSettings& settings, std::string_view title) {
  return build_print_html(svg, settings, title);
}

webui::Future<state::PrintResult> open_print_window(const state::PlatformHandle& platform, std::string html,
                                                    const PrintSettings& settings, std::string_view title,
                                                    std::filesystem::path document_file) {
  state::PrintJob job = print_job_for(settings, std::move(html), std::string(title));
  job.document_file = std::move(document_file);
  return platform->print(std::move(job));
}

}  // namespace marlinde::print
