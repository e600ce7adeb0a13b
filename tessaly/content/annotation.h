// File: annotation.h
//
// Annotations: the kinds the system builds (`AnnotationType`), one
// annotation with its parameters and appearance, the annotations of one
// page, and the annotation index that lists the per-page files.
//
//   tessaly::PageAnnotation page;
//   tessaly::Annotation note;
//   note.id = "annot_0";
//   note.annot_type = tessaly::annotation_type_name(tessaly::AnnotationType::Highlight);
//   page.push_annotation(note);
//   std::optional<tessaly::Annotation> removed = page.remove_annotation_by_id("annot_0");
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/types/boundary.h"
#include "tessaly/xml/extras.h"

namespace tessaly {

// AnnotationType
//
// The kinds of annotation, by the code the front end passes when it asks
// for a new one. The name of a kind (`annotation_type_name`) is what an
// annotation built by the system carries as its type.
enum class AnnotationType : std::uint8_t {
  Watermark = 0,
  Highlight = 1,
  Strikeout = 2,
  Underline = 3,
  Squiggly = 4,
  RectHighlight = 5,
  Polygon = 6,
  Ellipse = 7,
  FreeDraw = 8,
  Link = 9,
  Stamp = 10,
  Path = 11,
  Text = 12,
  Rectangle = 13,
  Circle = 14,
  Line = 15,
  Arrow = 16,
  Signature = 17,
  FileAttachment = 18,
  Sound = 19,
  Video = 20,
  FormField = 21,
  FreeText = 22,
  Custom = 23,
};

// The names of the kinds, indexed by code.
inline constexpr std::array<std::string_view, 24> kAnnotationTypeNames{
    "Watermark",      "Highlight", "Strikeout", "Underline", "Squiggly",  "RectHighlight",
    "Polygon",        "Ellipse",   "FreeDraw",  "Link",      "Stamp",     "Path",
    "Text",           "Rectangle", "Circle",    "Line",      "Arrow",     "Signature",
    "FileAttachment", "Sound",     "Video",     "FormField", "FreeText",  "Custom",
};

// annotation_type_name()
//
// The name of `type` ("Highlight", "FileAttachment"): its display text, its
// debug text and the type text of the annotations the system builds.
std::string_view annotation_type_name(AnnotationType type);

// annotation_type_from_name()
//
// The kind named exactly `name` (letter case included), or nothing.
std::optional<AnnotationType> annotation_type_from_name(std::string_view name);

// annotation_type_from_code()
//
// The kind with `code` (0 to 23), or nothing.
std::optional<AnnotationType> annotation_type_from_code(std::uint32_t code);

// The five annotation types of GB/T 33190, the only `Type` texts other OFD
// readers accept.
inline constexpr std::array<std::string_view, 5> kStandardAnnotationTypes{"Link", "Path", "Highlight", "Stamp",
                                                                          "Watermark"};

// is_standard_annotation_type()
//
// True when `type` is one of `kStandardAnnotationTypes`, exactly.
bool is_standard_annotation_type(std::string_view type);

// standard_annotation_type()
//
// The standard's type an annotation of `kind` is written with: the kind's
// own name for the five, "Path" for drawn shapes and free drawing, "Stamp"
// for a signature, "Highlight" for the text markups, notes and the rest.
// A kind the standard lacks keeps its name in the annotation's Subtype
// (`annotation_kind` reads it back).
std::string_view standard_annotation_type(AnnotationType kind);

// Parameter
//
// One named value of an annotation. An absent value differs from an empty
// one.
struct Parameter {
  std::string name;
  std::optional<std::string> value;
  xml::Extras extras;
  friend bool operator==(const Parameter&, const Parameter&) = default;
};

// Parameters
//
// An annotation's named values, in document order; empty for a new one.
struct Parameters {
  std::vector<Parameter> parameters;
  xml::Extras extras;

  // Parameters::deserialize_json()
  //
  // Reads the JSON text of an annotation's "parameters" property (an object
  // with a "Parameter" array, or the array form). Fails with the JSON
  // reader's message; nothing partial is returned. Defined beside the
  // annotation binding.
  static std::expected<Parameters, std::string> deserialize_json(std::string_view text);

  friend bool operator==(const Parameters&, const Parameters&) = default;
};

// Appearance
//
// What is drawn for an annotation: a box and the objects drawn in it, in
// order, placed relative to the box (a page block of any content objects).
struct Appearance {
  std::string boundary;                // the box, boundary text as read
  std::vector<ContentObject> objects;  // drawn in order
  xml::Extras extras;

  // Appearance::parse_boundary()
  //
  // The box read as a `Boundary`, or the boundary grammar's message when
  // the text is not four numbers.
  std::expected<Boundary, std::string> parse_boundary() const;

  // Appearance::deserialize_json()
  //
  // Reads the JSON text of an annotation's "appearance" property: an object
  // with "@Boundary" and at most one each of "TextObject", "PathObject" and
  // "ImageObject" (null for none), or the array form of these four. The
  // objects go into `objects` in that order. Fails with the JSON reader's
  // message; nothing partial is returned. Defined beside the annotation
  // binding.
  static std::expected<Appearance, std::string> deserialize_json(std::string_view text);

  friend bool operator==(const Appearance&, const Appearance&) = default;
};

// Annotation
//
// One annotation. `annot_type` is stored as read, whether or not it names
// an `AnnotationType`; `subtype` is empty when the file gives none. Absent
// flags stay absent (they are not false).
struct Annotation {
  std::string id;
  std::string annot_type;
  std::string subtype;
  std::optional<std::string> creator;
  std::optional<std::string> last_mod_date;  // as read, in no fixed format
  std::optional<bool> read_only;
  std::optional<bool> no_rotate;
  std::optional<std::string> remark;
  Parameters parameters;
  std::optional<Appearance> appearance;  // absent for a purely logical annotation
  xml::Extras extras;

  // Annotation::boundary()
  //
  // The annotation's box: all zeros without an appearance, else the
  // appearance's box, with its error when that text is not four numbers.
  std::expected<Boundary, std::string> boundary() const;

  friend bool operator==(const Annotation&, const Annotation&) = default;
};

// annotation_kind()
//
// The kind `annotation` shows as (its icon, its label, what an edit of it
// is called): the kind named by its Subtype when that is a kind the
// standard lacks which is written with the annotation's Type (Type
// "Highlight", Subtype "Underline": "Underline"), else its Type as stored,
// whatever it names (files written before, and other producers' types).
std::string_view annotation_kind(const Annotation& annotation);

// PageAnnotation
//
// The annotations of one page, in document order. Identifiers need not be
// unique.
struct PageAnnotation {
  std::vector<Annotation> annotations;
  xml::Extras extras;

  // PageAnnotation::push_annotation()
  //
  // Appends `annotation` after the last one.
  void push_annotation(Annotation annotation);

  // PageAnnotation::remove_annotation_by_id()
  //
  // Removes and returns the first annotation whose id is `id`, byte for
  // byte; the others keep their order. Nothing, and no change, when no
  // annotation has that id.
  std::optional<Annotation> remove_annotation_by_id(std::string_view id);

  friend bool operator==(const PageAnnotation&, const PageAnnotation&) = default;
};

// PageAnnotRef
//
// One entry of the annotation index: the location of a page's annotation
// file, relative to the index's folder, and the page's id when given.
struct PageAnnotRef {
  std::string base_loc;
  std::optional<std::string> id;
  xml::Extras extras;
  friend bool operator==(const PageAnnotRef&, const PageAnnotRef&) = default;
};

// PageAnnotRefs
//
// The record of the annotation index part: its entries in order. The
// loaded document keeps each entry with its page's list
// (`document::AnnotationIndex`).
struct PageAnnotRefs {
  std::vector<PageAnnotRef> pages;
  xml::Extras extras;
  friend bool operator==(const PageAnnotRefs&, const PageAnnotRefs&) = default;
};

}  // namespace tessaly
