#include "marlinde/components/print/print_document.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/print/print_dialog.h"

namespace marlinde::print {
namespace {

using namespace std::chrono;
using Kind = PrintRange::Kind;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct SelectionCase {
  const char* name;
  PrintRange range;
  std::size_t pages;
  std::size_t current;
  std::vector<std::size_t> chosen;
};

class SelectedPages : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectedPages, ChoosesThePagesInOrder) {
  const SelectionCase& c = GetParam();
  EXPECT_EQ(selected_pages(c.range, c.pages, c.current), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, SelectedPages,
    ::testing::Values(
        SelectionCase{"current", {.kind = Kind::CurrentPage}, 3, 1, {1}},
        SelectionCase{"current_past_the_pages", {.kind = Kind::CurrentPage}, 3, 3, {}},
        SelectionCase{"current_without_pages", {.kind = Kind::CurrentPage}, 0, 0, {}},
        SelectionCase{"all", {.kind = Kind::AllPages}, 3, 2, {0, 1, 2}},
        SelectionCase{"all_without_pages", {.kind = Kind::AllPages}, 0, 0, {}},
        SelectionCase{"two_to_three_of_five", page_range(2, 3), 5, 0, {1, 2}},
        SelectionCase{"three_to_99_of_five", page_range(3, 99), 5, 0, {2, 3, 4}},
        SelectionCase{"reversed", page_range(4, 2), 5, 0, {}},
        SelectionCase{"from_zero_is_from_one", page_range(0, 2), 5, 0, {0, 1}},
        SelectionCase{"to_zero", page_range(1, 0), 5, 0, {}},
        SelectionCase{"from_past_32_bits_is_not_page_one", page_range(4294967297ull, 5), 5, 0, {}},
        SelectionCase{"to_past_32_bits_stops_at_the_last", page_range(2, 4294967298ull), 3, 0, {1, 2}},
        SelectionCase{"from_the_largest_64_bit", page_range(UINT64_MAX, UINT64_MAX), 3, 0, {}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(PageRange, NarrowsBySaturatingNotByDroppingHighBits) {
  EXPECT_EQ(page_range(4294967297ull, 1), (PrintRange{.kind = Kind::PageRange, .from = 4294967295u, .to = 1}));
  EXPECT_EQ(page_range(7, 4294967295ull), (PrintRange{.kind = Kind::PageRange, .from = 7, .to = 4294967295u}));
}

TEST(FormatPrintTime, WritesUtcWithPaddedFieldsWhateverTheTimeZone) {
  struct Case {
    sys_seconds time;
    const char* text;
  };
  const Case cases[] = {
      {sys_days{1970y / January / 1}, "1970-01-01 00:00:00"},
      {sys_days{2026y / December / 13} + 19h + 30min + 5s, "2026-12-13 19:30:05"},
      {sys_days{2000y / February / 29} + 23h + 59min + 59s, "2000-02-29 23:59:59"},
  };
  const char* zone = std::getenv("TZ");
  const std::string saved = zone != nullptr ? zone : "";
  for (const char* tz : {"UTC", "Asia/Shanghai", "America/Los_Angeles"}) {
    setenv("TZ", tz, 1);
    tzset();
    for (const Case& c : cases) EXPECT_EQ(format_print_time(c.time), c.text) << tz;
    EXPECT_EQ(format_print_time(sys_days{2026y / December / 13} + 19h + 30min + 5s + 999ms), "2026-12-13 19:30:05");
  }
  if (zone != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(RenderPageBlock, HeaderSvgAsMarkupAndFooterInTheLanguage) {
  EXPECT_EQ(render_page_block(lang::zh_text, "<svg><text>a &lt; b</text></svg>", 2, 5, "2026-12-13 19:30:05"),
            "<div class=\"page\">\n<div class=\"page-header\">第 2 页 / 共 5 页</div>\n"
            "<svg><text>a &lt; b</text></svg>\n"
            "<div class=\"page-footer\">打印时间: 2026-12-13 19:30:05</div>\n</div>\n");
  EXPECT_EQ(render_page_block(lang::en_text, "<svg/>", 2, 5, "2026-12-13 19:30:05"),
            "<div class=\"page\">\n<div class=\"page-header\">Page 2 of 5</div>\n<svg/>\n"
            "<div class=\"page-footer\">Printed: 2026-12-13 19:30:05</div>\n</div>\n");
}

TEST(BuildPagesHtml, OneBlockPerPageInOrderEachWithItsOwnTime) {
  sys_seconds now = sys_days{2026y / December / 13} + 19h + 30min + 5s;
  const Clock clock = [&now] { return now += 1s; };
  const std::string body = build_pages_html(
      lang::zh_text, {{.number = 2, .svg = "<svg>b</svg>"}, {.number = 3, .svg = "<svg>c</svg>"}}, 5, clock);
  EXPECT_EQ(body, render_page_block(lang::zh_text, "<svg>b</svg>", 2, 5, "2026-12-13 19:30:06") +
                      render_page_block(lang::zh_text, "<svg>c</svg>", 3, 5, "2026-12-13 19:30:07"));
  EXPECT_EQ(build_pages_html(lang::zh_text, {}, 5, clock), "");
}

TEST(BuildPrintHtml, TheWholeDocumentForTheDefaults) {
  EXPECT_EQ(build_print_html("<svg/>", init_print_settings(), "OFD文档"),
            "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; font-src "
            "data:; style-src 'unsafe-inline'; script-src 'sha256-wdetyeCOHkFQ6wfvQ6eEacEuhBJb+HN2tFHcMEHGKQ4='\">\n"
            "<title>OFD文档</title>\n<style>\n"
            "* { margin: 0; padding: 0; box-sizing: border-box; }\n"
            "@page { size: portrait A4; margin: 20mm 20mm 20mm 20mm; }\n"
            "body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, sans-serif; padding: 20px; "
            "background: #e5e5e5; }\n"
            ".print-container { max-width: 210mm; margin: 0 auto; }\n"
            ".page { background: white; box-shadow: 0 2px 8px rgba(0,0,0,0.1); margin-bottom: 20px; padding: 10px; "
            "border-radius: 4px; }\n"
            ".page-header { text-align: center; font-size: 12px; color: #666; padding: 8px; border-bottom: 1px solid "
            "#eee; margin-bottom: 10px; }\n"
            ".page-footer { text-align: center; font-size: 12px; color: #666; padding: 8px; border-top: 1px solid "
            "#eee; margin-top: 10px; }\n"
            "svg { width: 100%; height: auto; display: block; margin: 0 auto; transform: scale(1); transform-origin: "
            "top left; }\n"
            "@media print {\n"
            "  body { margin: 0; padding: 0; }\n"
            "  .page { page-break-after: always; break-after: page; break-inside: avoid; margin-bottom: 0; }\n"
            "  .page:last-child { page-break-after: auto; }\n"
            "  svg { max-width: 100%; height: auto; display: block; max-height: calc(240.9375mm - 160px); }\n"
            "}\n"
            "</style>\n</head>\n<body>\n<div class=\"print-container\">\n<svg/></div>\n"
            "<script>window.onload = function () { setTimeout(function () { window.print(); setTimeout(function () "
            "{ window.close(); }, 500); }, 100); };</script>\n</body>\n</html>\n");
}

struct StyleCase {
  const char* name;
  PrintSettings settings;
  std::vector<std::string> parts;
};

class PrintStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PrintStyles, FollowTheSettings) {
  const std::string html = build_print_html("", GetParam().settings, "t");
  for (const std::string& part : GetParam().parts) EXPECT_NE(html.find(part), std::string::npos) << part;
  EXPECT_EQ(count(html, "<script"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PrintStyles,
    ::testing::Values(
        StyleCase{"landscape_a3", {.paper = PaperSize::A3, .landscape = true},
                  {"size: landscape A3;", ".print-container { max-width: 297mm;", "max-height: calc(240.9375mm - 160px);"}},
        StyleCase{"a5", {.paper = PaperSize::A5}, {"size: portrait A5;", "max-width: 148mm;"}},
        StyleCase{"letter", {.paper = PaperSize::Letter}, {"size: portrait Letter;", "max-width: 215.9mm;"}},
        StyleCase{"legal_landscape", {.paper = PaperSize::Legal, .landscape = true},
                  {"size: landscape Legal;", "max-width: 215.9mm;"}},
        StyleCase{"margins_top_right_bottom_left",
                  {.margin_top = 10, .margin_bottom = 15, .margin_left = 20, .margin_right = 25},
                  {"margin: 10mm 25mm 15mm 20mm;", "max-height: calc(255mm - 160px);"}},
        StyleCase{"fractional_and_negative_margins",
                  {.margin_top = 0.1 + 0.2, .margin_bottom = -5, .margin_left = 1e21, .margin_right = 0},
                  {"margin: 0.30000000000000004mm 0mm -5mm 1000000000000000000000mm;"}},
        StyleCase{"scale_one_and_a_half", {.scale = 1.5}, {"transform: scale(1.5);"}},
        StyleCase{"scale_one", {.scale = 1.0}, {"transform: scale(1);"}},
        StyleCase{"scale_zero", {.scale = 0}, {"transform: scale(0);"}},
        StyleCase{"scale_negative", {.scale = -1}, {"transform: scale(-1);"}},
        StyleCase{"scale_huge", {.scale = 1e6}, {"transform: scale(1000000);"}},
        StyleCase{"scale_not_finite", {.scale = std::numeric_limits<double>::infinity()}, {"transform: scale(0);"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(BuildPrintHtml, TheTitleIsText) {
  const std::string html = build_print_html("", init_print_settings(), "<b>&</b>");
  EXPECT_NE(html.find("<title>&lt;b&gt;&amp;&lt;/b&gt;</title>"), std::string::npos);
}

TEST(FittedMargins, LeaveATenthOfThePaperAndDropNegativeOnes) {
  struct Case {
    const char* name;
    PrintSettings settings;
    PageMargins fitted;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"defaults", {}, {20, 20, 20, 20}},
      {"negative_and_not_finite", {.margin_top = -5, .margin_bottom = nan, .margin_left = -0.0}, {0, 0, 0, 20}},
      {"past_the_paper", {.margin_top = 500, .margin_bottom = 500}, {133.65, 133.65, 20, 20}},
      {"landscape_turns_the_sides",
       {.margin_left = 200, .margin_right = 100, .landscape = true},
       {20, 20, 178.2, 89.1}},
      {"exactly_nine_tenths_stays", {.margin_left = 100, .margin_right = 89}, {20, 20, 100, 89}},
  };
  for (const Case& c : cases) {
    const PageMargins fitted = fitted_margins(c.settings);
    EXPECT_NEAR(fitted.top, c.fitted.top, 1e-9) << c.name;
    EXPECT_NEAR(fitted.bottom, c.fitted.bottom, 1e-9) << c.name;
    EXPECT_NEAR(fitted.left, c.fitted.left, 1e-9) << c.name;
    EXPECT_NEAR(fitted.right, c.fitted.right, 1e-9) << c.name;
  }
  EXPECT_NEAR(printable_height_mm({.margin_top = 500, .margin_bottom = 500}), 29.7, 1e-9);
  EXPECT_EQ(printable_height_mm({.paper = PaperSize::A3, .landscape = true}), 257);
}

TEST(PrintJobFor, CarriesThePaperOrientationMarginsAndCopiesInTheirBounds) {
  PrintSettings settings{.paper = PaperSize::Letter, .margin_top = 1, .margin_bottom = 2, .margin_left = 3,
                         .margin_right = 4, .copies = 3, .landscape = true};
  const state::PrintJob job = print_job_for(settings, "<html/>", "OFD文档");
  EXPECT_EQ(job, (state::PrintJob{.title = "OFD文档", .html = "<html/>", .paper_name = "Letter",
                                  .paper_width_mm = 215.9, .paper_height_mm = 279.4, .landscape = true,
                                  .margin_top_mm = 1, .margin_bottom_mm = 2, .margin_left_mm = 3,
                                  .margin_right_mm = 4, .copies = 3}));
  for (const auto& [typed, asked] : {std::pair<std::uint32_t, std::uint32_t>{0, 1}, {1, 1}, {99, 99}, {150, 99},
                                     {4294967295u, 99}}) {
    settings.copies = typed;
    EXPECT_EQ(print_job_for(settings, "", "").copies, asked) << typed;
  }
}

TEST(PaperText, RoundTripsAndFallsBackToA4) {
  for (const PaperSize paper : {PaperSize::A4, PaperSize::A3, PaperSize::A5, PaperSize::Letter, PaperSize::Legal}) {
    EXPECT_EQ(paper_from_text(paper_text(paper)), paper);
  }
  EXPECT_EQ(paper_from_text("a3"), PaperSize::A4);
  EXPECT_EQ(paper_from_text(""), PaperSize::A4);
}

TEST(DialogParsing, IntegersFloatsAndTheScaleCaption) {
  EXPECT_EQ(parse_page_number("5"), 5u);
  EXPECT_EQ(parse_page_number("+4"), 4u);
  EXPECT_EQ(parse_page_number("0"), 0u);
  EXPECT_EQ(parse_page_number("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "+", "-", "-1", "2.5", " 3", "3 ", "1e3", "18446744073709551616", "٣"}) {
    EXPECT_EQ(parse_page_number(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parse_copies("150"), 150u);
  EXPECT_EQ(parse_copies("4294967296"), std::nullopt);
  EXPECT_EQ(parse_measure("1.15"), 1.15);
  EXPECT_EQ(parse_measure("-2.5e1"), -25.0);
  EXPECT_EQ(parse_measure(".5"), 0.5);
  for (const char* bad : {"", "abc", "inf", "nan", "1e400", "1,5", " 1"}) EXPECT_EQ(parse_measure(bad), std::nullopt) << bad;

  const std::vector<std::pair<double, std::string>> captions = {
      {1.0, "100%"}, {1.15, "114%"}, {0.5, "50%"}, {2.0, "200%"}, {0.004, "0%"}, {-1, "0%"}, {1e12, "4294967295%"}};
  for (const auto& [scale, caption] : captions) EXPECT_EQ(scale_percent_text(scale), caption) << scale;
}

}  // namespace
}  // namespace marlinde::print
