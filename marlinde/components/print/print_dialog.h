// File: print/print_dialog.h
//
// The print dialog: a modal settings form over the whole window (pages,
// paper, orientation, scale, margins, copies) with t("cancel") and
// t("print"), in the user's language. The paper sizes keep their names
// ("A4", "Letter") in both.
//
//   webui::component(print::PrintDialog,
//                    print::PrintDialogProps{.total_pages = 10, .current_page = 2,
//                                            .on_print = on_print, .on_close = on_close});
//
// The dialog keeps its settings while it is shown; every opening starts from
// `init_print_settings()` with both page fields at the shown page's number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "marlinde/components/print/print_settings.h"
#include "webui/callback.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::print {

struct PrintDialogProps {
  std::uint64_t total_pages = 0;   // the number of page views
  std::uint64_t current_page = 0;  // the shown page, from 0
  webui::Callback<PrintSettings> on_print;
  webui::Callback<> on_close;

  bool operator==(const PrintDialogProps&) const = default;
};

// PrintDialog()
//
// Two sibling roots: the darkened overlay holding the dialog box (a click on
// the overlay closes the dialog, a click inside the box does not), and a
// style element with the opening animations. t("print") calls `on_print`
// with the settings, the page-range choice taking the two page fields'
// current values; t("cancel") calls `on_close`. A field whose text does not read as its
// kind of number changes nothing.
webui::Node PrintDialog(webui::Scope& cx, const PrintDialogProps& props);

// parse_page_number() / parse_copies()
//
// An optional "+" and decimal digits, nothing else, fitting the type;
// nothing otherwise (also for "", "-1", "2.5" and " 3").
std::optional<std::uint64_t> parse_page_number(std::string_view text);
std::optional<std::uint32_t> parse_copies(std::string_view text);

// parse_measure()
//
// A decimal number (sign, fraction, exponent) for the scale and the
// margins; nothing for other text and for infinities and NaN, which have
// no place on paper.
std::optional<double> parse_measure(std::string_view text);

// scale_percent_text()
//
// The scale caption: `scale` × 100 truncated toward zero, within 0 and the
// largest 32-bit number, and "%": 1.0 shows "100%", 1.15 "114%".
std::string scale_percent_text(double scale);

}  // namespace marlinde::print
