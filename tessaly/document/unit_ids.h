// File: unit_ids.h
//
// The unit IDs of a document. Every page, layer, object, annotation and
// resource carries an ID, which the standard makes an unsigned integer
// unique in the document, and Document.xml's MaxUnitID is at least each of
// them. What an edit adds is numbered above the highest.
//
//   tessaly::document::UnitIds ids = tessaly::document::UnitIds::of(doc);
//   tessaly::Result<std::string> id = ids.take();   // "123"
//   root.common_data.max_unit_id = ids.max_unit_id();
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/diagnostic_sink.h"
#include "tessaly/error.h"

namespace tessaly::document {

class LoadedDocument;
class PackageArchive;

// unit_id_number()
//
// The number an ID text stands for: decimal digits only (leading zeros
// allowed) of an unsigned 32-bit value; nothing for any other text.
std::optional<std::uint32_t> unit_id_number(std::string_view id);

// IdValue
//
// Where the value of an ID attribute stands in an XML text: its offset and
// length (between the quotes).
struct IdValue {
  std::size_t offset = 0;
  std::size_t length = 0;
  friend bool operator==(const IdValue&, const IdValue&) = default;
};

// id_values()
//
// The values of the attributes named exactly ID in the XML text `text`
// (parts and elements as producers write them: any blanks around "=",
// either kind of quotes), in order. Found by a plain scan, not a parse: a
// text that is no well-formed XML gives what it holds in that form.
std::vector<IdValue> id_values(std::string_view text);

// highest_id_in_text()
//
// The highest number (`unit_id_number`) among those values; 0 for none.
std::uint32_t highest_id_in_text(std::string_view text);

// IdScan
//
// The scan of `id_values` over a text handed over in pieces, one after
// another (a part as it inflates): a value split between pieces is found as
// in the whole text, and nothing of the text is kept.
//
//   IdScan scan;
//   for (std::string_view piece : pieces) scan.read(piece);
//   std::uint32_t highest = scan.highest();
class IdScan {
 public:
  // With `values`, each value found is appended to it, its offset from the
  // start of the whole text.
  explicit IdScan(std::vector<IdValue>* values = nullptr) : values_(values) {}

  // IdScan::read()
  //
  // Scans the next piece of the text.
  void read(std::string_view piece);

  // The highest number (`unit_id_number`) among the values found so far;
  // 0 for none.
  std::uint32_t highest() const { return highest_; }

 private:
  // Where the scan stands: in text; after a blank and "I"; after " ID"
  // (blanks may follow, then "="); after "=" (blanks may follow, then a
  // quote); inside a value.
  enum class State : std::uint8_t { Text, I, Name, Equals, Value };

  std::vector<IdValue>* values_;
  State state_ = State::Text;
  bool after_blank_ = false;  // the last character read is a blank
  std::size_t offset_ = 0;    // of the next piece
  // The value being read: its quote, offset, length and number so far.
  char quote_ = '"';
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  std::uint64_t number_ = 0;
  bool is_number_ = true;
  std::uint32_t highest_ = 0;
};

// highest_id_in_parts()
//
// The highest number an ID attribute holds in any XML part of `archive`
// (`is_xml_part`), read or not; 0 when none does. Each part is read in
// pieces (nothing of it kept) up to its first NUL, which no XML text holds,
// smallest parts first, and no more than `budget` bytes of them in all: a
// part the budget leaves unread, or cuts short, is named on `sink`'s
// standard error ("Warning: IDs not looked for in '<part>': …"). A part
// that does not inflate to its end holds what it inflated to.
std::uint32_t highest_id_in_parts(const PackageArchive& archive, std::uint64_t budget,
                                  const DiagnosticSink& sink);

// UnitIds
//
// The numbering of one document as it stands: a value taken from the
// document and spent on one edit, then dropped.
class UnitIds {
 public:
  // UnitIds::of()
  //
  // The numbering of `document`: above its MaxUnitID, and above every ID
  // its page list, template pages, pages (layers and objects, inside
  // composites and page blocks too), annotations (and their appearances)
  // and resources hold as a number, the objects, annotations and resources
  // that did not read and are kept for the save included, and above every
  // ID in any XML part of its package, read or not
  // (`LoadedDocument::highest_id_in_package`), since a producer's MaxUnitID
  // may fall short of them.
  static UnitIds of(const LoadedDocument& document);

  // UnitIds::take()
  //
  // The next number, as its decimal text; `max_unit_id()` is raised to it.
  // Fails with "Invalid OFD structure: " and changes nothing when the
  // highest number is already the largest an ID may hold: no number is
  // known to be free then (a part the document did not read may use any
  // below it), and counting on past it would wrap around.
  Result<std::string> take();

  // The MaxUnitID to write: the document's, raised to every number taken.
  std::uint32_t max_unit_id() const { return max_unit_id_; }
  // The highest of MaxUnitID and the numbers the document holds or were
  // taken: what MaxUnitID ought to be.
  std::uint32_t highest() const { return highest_; }

 private:
  UnitIds(std::uint32_t max_unit_id, std::uint32_t highest)
      : max_unit_id_(max_unit_id), highest_(highest) {}

  std::uint32_t max_unit_id_ = 0;
  std::uint32_t highest_ = 0;  // the highest number in use or taken
};

}  // namespace tessaly::document
