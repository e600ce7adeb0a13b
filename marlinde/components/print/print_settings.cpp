#include "marlinde/components/print/print_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace marlinde::print {

namespace {

struct PaperEntry {
  PaperSize paper;
  std::string_view text;
  PaperDimensions size;
};

constexpr std::array<PaperEntry, 5> kPapers{{
    {PaperSize::A4, "A4", {210, 297}},
    {PaperSize::A3, "A3", {297, 420}},
    {PaperSize::A5, "A5", {148, 210}},
    {PaperSize::Letter, "Letter", {215.9, 279.4}},
    {PaperSize::Legal, "Legal", {215.9, 355.6}},
}};

const PaperEntry& entry(PaperSize paper) {
  for (const PaperEntry& e : kPapers) {
    if (e.paper == paper) return e;
  }
  return kPapers.front();
}

std::uint32_t saturated(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

double length(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// The two margins of one side `side` long, leaving at least a tenth of it.
std::pair<double, double> fit(double first, double second, double side) {
  first = length(first);
  second = length(second);
  const double most = side * 0.9;
  if (first + second <= most) return {first, second};
  const double shrink = most / (first + second);
  return {first * shrink, second * shrink};
}

// The paper as printed: width and height swapped in landscape.
PaperDimensions turned(const PrintSettings& settings) {
  const PaperDimensions upright = paper_dimensions(settings.paper);
  return settings.landscape ? PaperDimensions{upright.height_mm, upright.width_mm} : upright;
}

}  // namespace

std::string_view paper_text(PaperSize paper) { return entry(paper).text; }

PaperSize paper_from_text(std::string_view text) {
  for (const PaperEntry& e : kPapers) {
    if (e.text == text) return e.paper;
  }
  return PaperSize::A4;
}

PaperDimensions paper_dimensions(PaperSize paper) { return entry(paper).size; }

PrintRange page_range(std::uint64_t from, std::uint64_t to) {
  return {.kind = PrintRange::Kind::PageRange, .from = saturated(from), .to = saturated(to)};
}

PrintSettings init_print_settings() { return PrintSettings{}; }

std::uint64_t init_page_number(std::size_t current_page) { return static_cast<std::uint64_t>(current_page) + 1; }

PageMargins fitted_margins(const PrintSettings& settings) {
  const PaperDimensions paper = turned(settings);
  const auto [top, bottom] = fit(settings.margin_top, settings.margin_bottom, paper.height_mm);
  const auto [left, right] = fit(settings.margin_left, settings.margin_right, paper.width_mm);
  return {.top = top, .bottom = bottom, .left = left, .right = right};
}

double printable_height_mm(const PrintSettings& settings) {
  const PageMargins margins = fitted_margins(settings);
  return turned(settings).height_mm - margins.top - margins.bottom;
}

state::PrintJob print_job_for(const PrintSettings& settings, std::string html, std::string title) {
  const PaperDimensions size = paper_dimensions(settings.paper);
  state::PrintJob job;
  job.title = std::move(title);
  job.html = std::move(html);
  job.paper_name = std::string(paper_text(settings.paper));
  job.paper_width_mm = size.width_mm;
  job.paper_height_mm = size.height_mm;
  job.landscape = settings.landscape;
  const PageMargins margins = fitted_margins(settings);
  job.margin_top_mm = margins.top;
  job.margin_bottom_mm = margins.bottom;
  job.margin_left_mm = margins.left;
  job.margin_right_mm = margins.right;
  job.copies = std::clamp(settings.copies, kMinCopies, kMaxCopies);
  return job;
}

}  // namespace marlinde::print
