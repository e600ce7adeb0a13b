// File: diagnostics.h
//
// The lines the renderer writes on the standard streams, each in one place.
// An object that cannot be drawn costs one line on standard error and the
// rest of the page is drawn:
//
//   Skipped object 12 on page 3: Resource not found: 7
//   Not drawn: object 9 on page 0: shading fill
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace tessaly::render {

// The reasons for drawing something as nothing that the standard allows
// but a page document cannot show.
inline constexpr std::string_view kShadingNotDrawn = "shading or pattern paint";
// Followed by why: "shading that cannot be drawn: shading axis has no length".
inline constexpr std::string_view kShadingUnusable = "shading that cannot be drawn: ";
inline constexpr std::string_view kGlyphsNotDrawn =
    "characters only the font's glyph mapping can place";
inline constexpr std::string_view kPictureNotDrawn = "picture format no browser shows";
inline constexpr std::string_view kClipTextNotDrawn = "text clip area";
// A clip path without Boundary whose data encloses nothing: the object is
// drawn unclipped.
inline constexpr std::string_view kClipWithoutExtent = "clip path without Boundary or extent";
inline constexpr std::string_view kStampNotDrawn = "signature stamp";
inline constexpr std::string_view kPictureMissing = "picture file is missing";
inline constexpr std::string_view kPictureUndecodable = "picture that cannot be decoded";

// Error texts of objects that fail.
inline constexpr std::string_view kNonFiniteGeometry = "geometry is not finite";
inline constexpr std::string_view kBadFontSize = "font size is not a positive number: ";
inline constexpr std::string_view kImageDataMissing = "Image data is not available";
// Why a picture whose file's header does not read (no picture signature,
// or none of what must follow it) is not decoded.
inline constexpr std::string_view kNoPictureHeader = "解码失败: no picture header that reads";
inline constexpr std::string_view kUnitCycle = "composite graphic unit draws itself: ";
inline constexpr std::string_view kTooDeep = "objects nested too deep";
// "page content '<part>' could not be read: <error>": a page whose part
// the document could not read fails, naming it.
inline constexpr std::string_view kPageUnread = "page content '";
inline constexpr std::string_view kCouldNotBeRead = "' could not be read: ";

// "Skipped object <id> on page <index>: <error>"
void report_skipped(std::ostream& out, std::string_view object_id, std::size_t page_index,
                    std::string_view error);

// "Not drawn: object <id> on page <index>: <reason>"
void report_not_drawn(std::ostream& out, std::string_view object_id, std::size_t page_index,
                      std::string_view reason);

// "Not drawn: the rest of page <index>: more than <limit> objects"
void report_page_budget(std::ostream& out, std::size_t page_index, std::uint64_t limit);

}  // namespace tessaly::render
