// File: ui_state.h
//
// The window's own state, in the parts that change apart: the view (zoom and
// layout), the selected ids, the panels, and `UiState`, the whole record
// read at once (with the language and the message area's notice).
//
//   app.view.write()->zoom = kZoomReset;        // wakes the readers of the view only
//   const UiState ui = app.ui.get();            // every part, as one value
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "marlinde/state/notice.h"

namespace marlinde::state {

// Zoom limits and steps, in percent.
inline constexpr double kZoomStart = 80;   // before any document is opened
inline constexpr double kZoomReset = 100;  // after a load and on reset
inline constexpr double kZoomStep = 25;
inline constexpr double kZoomMin = 25;
inline constexpr double kZoomMax = 400;

// Theme codes: 1 is dark; 0 and 2 both look light.
inline constexpr std::uint8_t kThemeLight = 0;
inline constexpr std::uint8_t kThemeDark = 1;
inline constexpr std::uint8_t kThemeStart = 2;

// View mode codes (only the toolbar's layout buttons read them).
inline constexpr std::uint8_t kViewSinglePage = 0;
inline constexpr std::uint8_t kViewDoublePage = 1;
inline constexpr std::uint8_t kViewThumbnails = 2;

// ViewState
//
// How the page is shown.
struct ViewState {
  double zoom = kZoomStart;                  // percent
  std::uint8_t view_mode = kViewSinglePage;  // only the toolbar's layout buttons read it

  friend bool operator==(const ViewState&, const ViewState&) = default;
};

// SelectedIds
//
// The selected items of the shown page, in selection order.
struct SelectedIds {
  std::vector<std::string> annotation_ids;
  std::vector<std::string> object_ids;

  friend bool operator==(const SelectedIds&, const SelectedIds&) = default;
};

// Panels
//
// What is shown around the page.
struct Panels {
  bool show_sidebar = true;
  bool show_annotation_panel = true;
  bool show_print_dialog = false;
  std::uint8_t theme = kThemeStart;

  friend bool operator==(const Panels&, const Panels&) = default;
};

// UiState
//
// The window's parts read as one record (`AppState::ui`). The default
// constructor gives the plain empty record; `make` the values a
// run starts with.
struct UiState {
  std::vector<std::string> selected_annotation_ids;  // in selection order
  std::vector<std::string> selected_object_ids;      // in selection order
  std::string language;                              // exactly "zh" selects Chinese
  double zoom = 0;                                   // percent
  bool show_sidebar = false;
  bool show_annotation_panel = false;
  bool show_print_dialog = false;
  std::uint8_t theme = 0;
  std::uint8_t view_mode = 0;
  std::optional<Notice> notice;                      // the message area's text, none when empty

  // UiState::make()
  //
  // No selection, "zh", zoom 80, sidebar and annotation panel shown, no
  // print dialog, theme 2, single page.
  static UiState make();

  friend bool operator==(const UiState&, const UiState&) = default;
};

}  // namespace marlinde::state
