/*
 * Finds the highest numeric unit ID a loaded document holds, so that new objects get IDs above
 * every one in use. UnitIds::of walks the document model through Highest and also takes the
 * highest ID in the package's raw XML parts, which highest_id_in_parts finds once per document
 * under a byte budget. That scan uses IdScan, a state machine fed text in pieces that finds each
 * attribute named ID and keeps the highest value that is a number as unit_id_number reads it.
 * take() then hands out IDs one above that highest, raising MaxUnitID to match.
 */
#include "tessaly/document/unit_ids.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>

#include "tessaly/document/diagnostics.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/paths.h"
#include "tessaly/limits.h"

namespace tessaly::document {
namespace {

// IDs above this are no number to unit_id_number or IdScan, and take() will not go past it.
constexpr std::uint32_t kLargestId = std::numeric_limits<std::uint32_t>::max();

// Keeps the highest number among the IDs it is shown.
struct Highest {
  // Stays 0 when no numeric ID is seen.
  std::uint32_t value = 0;
  // Pages read from one content part, and pages drawing one template,
  // share its content: it is walked once, not once per page.
  std::unordered_set<const PageContent*> walked;

  void see(std::string_view id) {
    // IDs that are not plain decimal numbers, such as a2, leave the value alone.
    if (const auto number = unit_id_number(id)) value = std::max(value, *number);
  }

  // The items of a list that did not read are kept and saved again, with
  // every ID in them, at any depth.
  void see_set_aside(const xml::Extras& extras) {
    for (const xml::SetAside& item : extras.set_aside()) value = std::max(value, highest_id_in_text(item.element));
  }

  void see(const ContentObject& object) {
    see(object.id());
    std::visit(
        [this](const auto& kind) {
          // Only kinds of object that hold objects of their own are walked into, together with the
          // items of theirs that did not read.
          if constexpr (requires { kind.objects; }) {
            see(kind.objects);
            see_set_aside(kind.extras);
          }
        },
        object.value);
  }

  void see(const std::vector<ContentObject>& objects) {
    for (const ContentObject& object : objects) see(object);
  }

  void see(const PageContent& content) {
    // A content already walked adds nothing new.
    if (!walked.insert(&content).second) return;
    for (const Layer& layer : content.layers) {
      see(layer.id);
      see(layer.objects);
      see_set_aside(layer.extras);
    }
  }

  void see(const Res& res) {
    if (res.color_spaces) {
      for (const ColorSpace& entry : res.color_spaces->color_space) see(entry.id);
      see_set_aside(res.color_spaces->extras);
    }
    if (res.draw_params) {
      for (const DrawParam& entry : res.draw_params->draw_param) see(entry.id);
      see_set_aside(res.draw_params->extras);
    }
    if (res.fonts) {
      for (const RFont& entry : res.fonts->font) see(entry.id);
      see_set_aside(res.fonts->extras);
    }
    if (res.multi_medias) {
      for (const MultiMedia& entry : res.multi_medias->multi_media) see(entry.id);
      see_set_aside(res.multi_medias->extras);
    }
    if (res.composite_graphic_units) {
      for (const CompositeGraphicUnit& unit : res.composite_graphic_units->composite_graphic_unit) {
        // A composite unit's ID and the objects it draws both count; the set-aside items belong to
        // the list as a whole.
        see(unit.id);
        see(unit.content.objects);
      }
      see_set_aside(res.composite_graphic_units->extras);
    }
  }
};

// The four characters XML counts as white space.
bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<IdValue> id_values(std::string_view text) {
  std::vector<IdValue> values;
  // Every ID value is recorded, numeric or not, by its offset from the first byte of `text` and
  // its length in bytes.
  IdScan(&values).read(text);
  return values;
}

std::uint32_t highest_id_in_text(std::string_view text) {
  IdScan scan;
  scan.read(text);
  return scan.highest();
}

// State carries over between calls, so a text may be fed in pieces split anywhere, even inside an
// ID value; offset_ and after_blank_ join one piece to the next.
void IdScan::read(std::string_view piece) {
  std::size_t at = 0;
  const std::size_t size = piece.size();
  while (at < size) {
    switch (state_) {
      case State::Text: {
        // The next "I" after a blank: where an attribute named ID may start.
        const void* found = std::memchr(piece.data() + at, 'I', size - at);
        if (!found) {
          at = size;
          break;
        }
        const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data());
        const bool after_blank = i > 0 ? is_xml_space(piece[i - 1]) : after_blank_;
        at = i + 1;
        if (after_blank) state_ = State::I;
        break;
      }
      case State::I:
        // Otherwise `at` stays put, so a name such as IX falls back to text and its next character
        // is searched again.
        if (piece[at] == 'D') {
          ++at;
          state_ = State::Name;
        } else {
          state_ = State::Text;
        }
        break;
      case State::Name:
      case State::Equals: {
        const char c = piece[at];
        // Blanks are allowed on either side of the equals sign, as XML permits.
        if (is_xml_space(c)) {
          ++at;
        } else if (state_ == State::Name && c == '=') {
          ++at;
          state_ = State::Equals;
        } else if (state_ == State::Equals && (c == '"' || c == '\'')) {
          quote_ = c;
          ++at;
          state_ = State::Value;
          // The offset of the value's first byte across all pieces read; e.g. for ` ID="12"` read
          // whole from offset 0 it is 5.
          start_ = offset_ + at;
          length_ = 0;
          number_ = 0;
          is_number_ = true;
        } else {
          state_ = State::Text;  // this character is looked at again
        }
        break;
      }
      case State::Value: {
        const void* found = std::memchr(piece.data() + at, quote_, size - at);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - piece.data()) : size;
        // The number, as `unit_id_number` reads it, while the value is one.
        for (std::size_t k = at; k < end && is_number_; ++k) {
          const char c = piece[k];
          // A value keeps counting only while every byte is a digit and the number fits 32 bits;
          // one more digit on 4294967295 makes it no number, and the loop stays off for the rest
          // of the value, later pieces included.
          is_number_ = c >= '0' && c <= '9';
          if (is_number_) number_ = number_ * 10 + static_cast<std::uint64_t>(c - '0');
          is_number_ = is_number_ && number_ <= kLargestId;
        }
        // Counts the value's bytes across pieces, numeric or not.
        length_ += end - at;
        at = end;
        if (found) {
          ++at;
          state_ = State::Text;
          if (values_) values_->push_back({start_, length_});
          // An empty value is no number, so ID="" does not count as 0.
          if (is_number_ && length_ > 0) highest_ = std::max(highest_, static_cast<std::uint32_t>(number_));
        }
        break;
      }
    }
  }
  // An empty piece leaves after_blank_ as it was.
  if (size > 0) after_blank_ = is_xml_space(piece.back());
  offset_ += size;
}

std::uint32_t highest_id_in_parts(const PackageArchive& archive, std::uint64_t budget,
                                  const DiagnosticSink& sink) {
  // Smallest first, so that what real parts hold is read before a part
  // made to be large can spend the budget.
  std::vector<std::pair<std::uint64_t, const std::string*>> parts;
  for (const auto& [key, entry] : archive.entries()) {
    // Ranked by its held bytes, or by the size its compressed entry gives when the bytes are not
    // held.
    if (is_xml_part(key)) parts.emplace_back(entry.bytes ? entry.bytes->size() : entry.compressed->size, &key);
  }
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
    // Equal sizes fall back to the part name, so the order, and which parts the budget reaches, is
    // fixed for a given package.
    return a.first != b.first ? a.first < b.first : *a.second < *b.second;
  });
  const std::uint64_t budget_given = budget;
  // Reports a part whose IDs were sought only in part or not at all, naming the budget the scan
  // started with.
  const auto not_sought = [&](const std::string& key) {
    const OfdError why = OfdError::zip("the package unpacks to more than " + std::to_string(budget_given) + " bytes");
    sink.err() << diagnostics::kIdsNotSought << key << diagnostics::kFailedBecause << why.display() << '\n';
  };
  std::uint32_t highest = 0;
  for (const auto& [size, key] : parts) {
    // With the budget spent, later parts are only reported.
    if (budget == 0) {
      not_sought(*key);
      continue;
    }
    IdScan scan;
    bool cut = false;
    // A part that does not inflate to its end holds what it inflated to.
    (void)archive.read_pieces(*key, [&](std::span<const std::uint8_t> piece) {
      // The budget is shared by all parts: with 100 bytes and parts of 60 and 70, the second is
      // read for 40 bytes and reported as cut.
      const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), budget));
      budget -= taken;
      cut = taken < piece.size();
      // A NUL is no character of XML: the text ends before it, and so do
      // the ID attributes the part may hold.
      const void* nul = std::memchr(piece.data(), 0, taken);
      const std::size_t text =
          nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - piece.data()) : taken;
      scan.read(std::string_view(reinterpret_cast<const char*>(piece.data()), text));
      // Returning false stops reading this part at a NUL or where the budget ran out.
      return !nul && !cut;
    });
    if (cut) not_sought(*key);
    // IDs found before a cut or a NUL still count.
    highest = std::max(highest, scan.highest());
  }
  return highest;
}

std::uint32_t LoadedDocument::highest_id_in_package() const {
  // Read no further than a load may inflate the package: what lies past
  // that is left unread, as a load leaves it.
  if (!highest_id_in_package_) {
    // Computed once and kept, so its warnings are printed once.
    highest_id_in_package_ = highest_id_in_parts(archive_, limits::kMaxTotalBytes, diagnostics_);
  }
  return *highest_id_in_package_;
}

// Leading zeros are accepted, so 007 reads as 7; a sign, a blank or a value above 4294967295 is no
// number.
std::optional<std::uint32_t> unit_id_number(std::string_view id) {
  if (id.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kLargestId) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

UnitIds UnitIds::of(const LoadedDocument& document) {
  const DocumentRoot& root = document.document_root();
  Highest highest;
  // IDs named in the document part itself: page references, template pages and attachments.
  for (const PageRef& ref : root.page_refs.pages) highest.see(ref.id);
  for (const TemplatePage& page : root.common_data.template_pages) highest.see(page.id);
  if (root.attachments) {
    for (const Attachment& attachment : *root.attachments) highest.see(attachment.id);
  }
  for (const Page& page : document.pages()) {
    if (page.content) highest.see(*page.content);
    for (const Template& drawn : page.templates) {
      if (drawn.content) highest.see(*drawn.content);
    }
  }
  for (const AnnotationIndex::Entry& entry : document.annotation_index().entries()) {
    // An annotation list that did not read is skipped here.
    const PageAnnotation* list = entry.read_list();
    if (!list) continue;
    for (const Annotation& annotation : list->annotations) {
      highest.see(annotation.id);
      if (annotation.appearance) highest.see(annotation.appearance->objects);
    }
    highest.see_set_aside(list->extras);
  }
  for (const auto* files : {&document.document_res(), &document.public_res()}) {
    for (const ResourceFile& file : *files) highest.see(file.res);
  }
  const std::uint32_t max_unit_id = root.common_data.max_unit_id;
  // The highest of the declared MaxUnitID, the model and the raw parts; e.g. MaxUnitID 10, model
  // 25 and parts 30 make the first take() give 31.
  return UnitIds(max_unit_id, std::max({max_unit_id, highest.value, document.highest_id_in_package()}));
}

Result<std::string> UnitIds::take() {
  // Once 4294967295 is the highest, no further ID fits in 32 bits.
  if (highest_ == kLargestId) {
    return std::unexpected(OfdError::invalid_structure(
        "no unit ID is left above " + std::to_string(highest_)));
  }
  ++highest_;
  // The document's MaxUnitID follows every ID handed out.
  max_unit_id_ = highest_;
  return std::to_string(highest_);
}

}  // namespace tessaly::document
